// The about window: the texts, the credits scrolling only while it is open
// and starting each pass from the lower edge, a hand-edited interval that
// cannot make it spin, and the acknowledgements opened where installed.
#include "support/PaneTest.h"

#include "ui/views/CreditsView.h"
#include "ui/windows/AboutWindowController.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

namespace {

// Registered through QDesktopServices::setUrlHandler as the handler for file URLs, so each URL is
// recorded instead of opened; the slot must be named to match the string passed there.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

class AboutWindowTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        equip(about);
    }
    AboutWindowController about;
};

TEST_F(AboutWindowTest, ShowsVersionAndCopyright)
{
    about.window();
    // The template takes the version first and the build second.
    EXPECT_EQ(about.versionString(), texts.versionStringTemplate().arg(helpers->applicationVersion(), helpers->applicationBuild()));
    EXPECT_EQ(about.window()->findChild<QLabel*>("versionLabel")->text(), about.versionString());
    EXPECT_EQ(about.window()->findChild<QLabel*>("copyrightLabel")->text(), helpers->applicationCopyright());
    EXPECT_GT(about.creditsView().textHeight(), 0);
}

TEST_F(AboutWindowTest, EscapeClosesIt)
{
    about.showWindow();
    QPushButton* button = about.window()->findChild<QPushButton*>();
    // Falls back to the window itself when it has no push button, so the Escape key always reaches
    // a focused widget.
    QWidget* focused = button ? static_cast<QWidget*>(button) : about.window();
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_FALSE(about.window()->isVisible());
}

TEST_F(AboutWindowTest, AScreenReaderReadsTheWholeCreditsWhileTheyScroll)
{
    about.showWindow();
    QAccessibleInterface* credits = QAccessible::queryAccessibleInterface(&about.creditsView());
    EXPECT_EQ(credits->text(QAccessible::Name), "Credits");
    ASSERT_NE(credits->textInterface(), nullptr);
    // Asks for the text from character 0 up to the full count, so the whole credits are checked,
    // not only the part scrolled into view.
    const QString text = credits->textInterface()->text(0, credits->textInterface()->characterCount());
    EXPECT_TRUE(text.contains("Design and development")) << text.toStdString();
    EXPECT_FALSE(text.contains("<")) << "read as text, not as its markup";
    about.close();
}

TEST_F(AboutWindowTest, CreditsScrollWhileOpenAndGoBackToTheLowerEdgeOnClose)
{
    CreditsView& credits = about.creditsView();
    EXPECT_FALSE(about.isCreditsAnimationActive());
    about.showWindow();
    EXPECT_TRUE(about.isCreditsAnimationActive());
    // The text starts each pass at the view's height less the fade compensation, and reopening
    // must start from there again.
    const qreal lowerEdge = credits.height() - credits.fadeHeightCompensation();
    EXPECT_EQ(credits.textTop(), lowerEdge);
    auto* animation = credits.findChild<QVariantAnimation*>();
    // Jumping to half the duration moves the text without waiting in real time; it should then sit
    // above the lower edge.
    animation->setCurrentTime(animation->duration() / 2);
    EXPECT_LT(credits.textTop(), lowerEdge);

    // Closing is expected both to stop the animation and to put the text back at the lower edge.
    about.close();
    EXPECT_FALSE(about.isCreditsAnimationActive());
    EXPECT_EQ(credits.textTop(), lowerEdge);

    about.showWindow();
    EXPECT_TRUE(about.isCreditsAnimationActive());
    EXPECT_EQ(credits.textTop(), lowerEdge);
}

TEST_F(AboutWindowTest, AnIntervalOfZeroOrLessIsClamped)
{
    // Each hand-edited value goes in as a string; the duration is in milliseconds, and int() drops
    // any fraction left after multiplying the minimum seconds by 1000.
    for (const char* interval : { "0", "-5", "nan" }) {
        SCOPED_TRACE(interval);
        settings->setString("Tweaking.Timings.CreditsScrollAnimationInterval", interval);
        about.showWindow();
        EXPECT_GE(about.creditsView().findChild<QVariantAnimation*>()->duration(), int(CreditsView::minimumPassSeconds * 1000));
        about.close();
    }
}

TEST_F(AboutWindowTest, AcknowledgementsOpenFromTheResourcesAndNothingIsWritten)
{
    UrlRecorder recorder;
    // File URLs go to the recorder so the click launches nothing; the handler is removed right
    // after the click, so it cannot catch file URLs in later tests.
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    // An empty Documents folder under the test home lets the last check see that nothing was
    // copied or written there.
    const QString documents = testHome() + "/Documents";
    QDir().mkpath(documents);
    about.window()->findChild<QPushButton*>("acknowledgementsButton")->click();
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls.first().fileName(), "Acknowledgements.html");
    // A URL outside the test home means the file is opened from the installed resources, not from
    // a copy made for the user.
    EXPECT_FALSE(recorder.urls.first().toLocalFile().startsWith(testHome()));
    EXPECT_TRUE(QDir(documents).isEmpty());
}

} // namespace

#include "AboutWindowControllerTest.moc"
