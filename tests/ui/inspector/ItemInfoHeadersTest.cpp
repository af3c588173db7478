// The headers of the inspector: the delay's slider and field with their one
// save after a burst, the conditional item's mode, and the file header's
// preview, path and reveal.
#include "InspectorTestCase.h"
#include "engine/SystemItemData.h"
#include "foundation/MHItemDataKeys.h"
#include "keelhouse/KeptDesktopEntries.h"
#include "model/DBConditionalPreviousItem.h"
#include "model/DBDelayItem.h"
#include "model/DBFileItem.h"
#include "support/EndToEnd.h"
#include "support/TestHome.h"
#include "ui/inspector/ConditionalPreviousItemInfoViewController.h"
#include "ui/inspector/DelayItemInfoViewController.h"
#include "ui/inspector/FileItemInfoViewController.h"
#include "ui/inspector/FilePreviewView.h"
#include "ui/inspector/PathControlView.h"
#include "ui/views/ChoicePopUpButton.h"
#include "ui/views/ElidingLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>

namespace {

// Fixture for the inspector's item headers: every header is built the same way and the
// double-click reveal setting starts on.
class ItemInfoHeadersTest : public InspectorTestCase {
protected:
    // Common objects and settings are given before loadView and the item after it; the header is
    // shown so focus and layout can be tested.
    template <typename Header>
    std::unique_ptr<Header> makeHeader(ManagedObject* item)
    {
        auto header = std::make_unique<Header>();
        header->setCommonObjects(common);
        header->setUserDefaults(settings.get());
        header->loadView();
        header->setRepresentedObject(RepresentedObject::fromObject(item));
        header->show();
        return header;
    }

    DBLoginGroup* group() { return context->getOrCreateApplicationLoginGroup(); }

    // The C locale fixes number text to forms such as "5" and "2.5", which the delay checks
    // compare literally.
    void SetUp() override
    {
        InspectorTestCase::SetUp();
        QLocale::setDefault(QLocale::c());
        // File tests rely on this setting being on; one test turns it off to see the reveal
        // refused.
        settings->setBool("Tweaking.DefaultValues.IsDoubleClickToShowPathsEnabled", true);
    }
};

TEST_F(ItemInfoHeadersTest, ABurstOfDelayChangesSavesOnceAfterTheLast)
{
    auto* item = static_cast<DBDelayItem*>(editing->createDelayItemsFromData({ 5 }, group(), 0).first());
    auto header = makeHeader<DelayItemInfoViewController>(item);
    EXPECT_EQ(header->valueSlider()->value(), 5);
    EXPECT_EQ(header->valueTextField()->text(), "5");
    // From here on, the undo and save counts checked below belong to the changes the test makes.
    startFresh();
    // Twenty-five slider changes in a row, from 6 to 30, with no wait between them.
    for (int value = 6; value <= 30; ++value)
        header->valueSlider()->setValue(value);
    EXPECT_EQ(item->itemDelayValue(), 30);
    EXPECT_EQ(header->valueTextField()->text(), "30");
    EXPECT_EQ(undo().undoActionName(), "Change Delay Value");
    // The save is deferred: none has happened yet right after the burst.
    EXPECT_EQ(saves, 0) << "not during the burst";
    // Waiting lets the deferred save run; exactly one follows, and none stays scheduled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return saves > 0; }));
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(header->isSaveScheduled());

    context->processPendingChanges();
    undo().undo();
    // One undo goes back to 29, the value before the last change, and the slider follows the
    // model.
    EXPECT_EQ(header->valueSlider()->value(), 29) << "undo reaches the controls";
}

TEST_F(ItemInfoHeadersTest, TypedDelaysAreCheckedAndStoredAsTyped)
{
    auto* item = static_cast<DBDelayItem*>(editing->createDelayItemsFromData({ 5 }, group(), 0).first());
    auto header = makeHeader<DelayItemInfoViewController>(item);
    QLineEdit* field = header->valueTextField();
    // A negative number, text, infinity, not-a-number and empty text are each refused: the item
    // keeps 5 and the field shows 5 again.
    for (const QString refused : { "-1", "abc", "inf", "nan", "" }) {
        field->setText(refused);
        // Emitting the signal stands for the user ending the edit, without any focus change.
        Q_EMIT field->editingFinished();
        EXPECT_EQ(item->itemDelayValue(), 5) << refused.toStdString();
        EXPECT_EQ(field->text(), "5");
    }
    field->setText("2.5");
    Q_EMIT field->editingFinished();
    EXPECT_EQ(item->itemDelayValue(), 2.5);
    field->setText("1200.5");
    Q_EMIT field->editingFinished();
    // A typed value above the slider's maximum is stored as typed; only the slider stops at
    // maximumDelay.
    EXPECT_EQ(item->itemDelayValue(), 1200.5) << "the slider's range limits the slider only";
    EXPECT_EQ(field->text(), "1200.5");
    EXPECT_EQ(header->valueSlider()->value(), DelayItemInfoViewController::maximumDelay);
}

TEST_F(ItemInfoHeadersTest, ADelaySetByAScreenReaderOnAFieldWithoutTheFocusIsStoredAtOnce)
{
    auto* item = static_cast<DBDelayItem*>(editing->createDelayItemsFromData({ 5 }, group(), 0).first());
    auto header = makeHeader<DelayItemInfoViewController>(item);
    QApplication::setActiveWindow(header.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(header.get()));
    // The slider takes the focus so the field is edited while it lacks it.
    header->valueSlider()->setFocus();
    QLineEdit* field = header->valueTextField();
    startFresh();
    QAccessibleEditableTextInterface* text = QAccessible::queryAccessibleInterface(field)->editableTextInterface();
    ASSERT_NE(text, nullptr);
    // The screen reader replaces the whole text in one call, as an assistive tool does without key
    // presses.
    text->replaceText(0, int(field->text().size()), QStringLiteral("42"));
    EXPECT_EQ(item->itemDelayValue(), 42);
    EXPECT_EQ(header->valueSlider()->value(), 42);
    context->processPendingChanges();
    undo().undo();
    // The change was one undo step: after undoing it nothing remains to undo.
    EXPECT_EQ(item->itemDelayValue(), 5) << "one undo step";
    EXPECT_FALSE(undo().canUndo());
    // Text that is no delay is refused and the field shows the stored one again.
    text->replaceText(0, int(field->text().size()), QStringLiteral("soon"));
    EXPECT_EQ(item->itemDelayValue(), 5);
    EXPECT_EQ(field->text(), "5");
}

TEST_F(ItemInfoHeadersTest, ADelaySetByAScreenReaderIsStoredWhenTheFocusLeaves)
{
    auto* item = static_cast<DBDelayItem*>(editing->createDelayItemsFromData({ 5 }, group(), 0).first());
    auto header = makeHeader<DelayItemInfoViewController>(item);
    QApplication::setActiveWindow(header.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(header.get()));
    QLineEdit* field = header->valueTextField();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    startFresh();
    QAccessibleEditableTextInterface* text = QAccessible::queryAccessibleInterface(field)->editableTextInterface();
    ASSERT_NE(text, nullptr);
    text->replaceText(0, int(field->text().size()), QStringLiteral("42"));
    // While the field has the focus the text is only pending; the value stays 5.
    EXPECT_EQ(item->itemDelayValue(), 5) << "not while the field has the focus";

    // Moving the focus away commits the pending text, which the slider then shows.
    header->valueSlider()->setFocus();
    EXPECT_EQ(item->itemDelayValue(), 42);
    EXPECT_EQ(header->valueSlider()->value(), 42);
    EXPECT_EQ(undo().undoActionName(), "Change Delay Value");
    EXPECT_TRUE(QTest::qWaitFor([&] { return saves > 0; }));
    context->processPendingChanges();
    undo().undo();
    EXPECT_EQ(item->itemDelayValue(), 5) << "one undo step";

    // Typed text is stored once, not again when the field reports it finished.
    field->setFocus();
    // Ctrl+A selects the whole text so the typed 7 replaces it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("7"));
    header->valueSlider()->setFocus();
    EXPECT_EQ(item->itemDelayValue(), 7);
    context->processPendingChanges();
    // A single undo returns to 5, so the typed value made one step, not one for typing and another
    // for the finished edit.
    undo().undo();
    EXPECT_EQ(item->itemDelayValue(), 5);
}

TEST_F(ItemInfoHeadersTest, TouchingTheSliderEndsTheTyping)
{
    auto* item = static_cast<DBDelayItem*>(editing->createDelayItemsFromData({ 5 }, group(), 0).first());
    auto header = makeHeader<DelayItemInfoViewController>(item);
    QApplication::setActiveWindow(header.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(header.get()));
    header->valueTextField()->setFocus();
    ASSERT_TRUE(header->valueTextField()->hasFocus());
    // A change of the slider's value takes the focus from the field, ending the typing there.
    header->valueSlider()->setValue(9);
    EXPECT_TRUE(header->valueSlider()->hasFocus());
}

TEST_F(ItemInfoHeadersTest, TheConditionalModeIsOneStepAndOneSave)
{
    auto* item = static_cast<DBConditionalPreviousItem*>(editing->createConditionalPreviousItemsFromData({ 0 }, group(), 0).first());
    auto header = makeHeader<ConditionalPreviousItemInfoViewController>(item);
    startFresh();
    QComboBox* mode = header->modeView();
    mode->setCurrentIndex(1);
    EXPECT_EQ(item->itemModeValue(), ConditionalPreviousItemModeIfNotLaunched);
    EXPECT_EQ(undo().undoActionName(), "Change conditional item mode");
    // Unlike the delay, the mode change is saved at once, exactly one save.
    EXPECT_EQ(saves, 1);
    context->processPendingChanges();
    undo().undo();
    EXPECT_EQ(mode->currentIndex(), 0);
}

// Each file test calls folder() once and keeps its result.
class FileItemInfoTest : public ItemInfoHeadersTest {
protected:
    QString folder() const { return freshTestFolder("files"); }
};

TEST_F(FileItemInfoTest, RegularImagesArePreviewedAndEverythingElseShowsItsIcon)
{
    const QString base = folder();
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(base + "/picture.png"));
    const QImage thumbnail = FilePreviewView::thumbnailForPath(base + "/picture.png", 48);
    // A 200 by 100 image scaled to 48 keeps its 2:1 shape: 48 by 24.
    EXPECT_EQ(thumbnail.size(), QSize(48, 24));

    // A FIFO named like an image; opening it could block, so no thumbnail is made from it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(base + "/pipe.png").constData(), 0600), 0);
    EXPECT_TRUE(FilePreviewView::thumbnailForPath(base + "/pipe.png", 48).isNull()) << "a FIFO is never opened";
    writeFile(base + "/fake.png", "not an image");
    EXPECT_TRUE(FilePreviewView::thumbnailForPath(base + "/fake.png", 48).isNull());
    EXPECT_TRUE(FilePreviewView::thumbnailForPath("/dev/zero", 48).isNull());
    // Text that is no image, a device and a folder each give a null thumbnail.
    EXPECT_TRUE(FilePreviewView::thumbnailForPath(base, 48).isNull());

    DBLoginItem* item = editing->createFileItemsFromData({ base + "/picture.png" }, group(), 0).first();
    auto header = makeHeader<FileItemInfoViewController>(item);
    EXPECT_TRUE(header->iconPreviewView()->isShowingThumbnail());
    // Changing the represented item to the FIFO replaces the thumbnail with an icon.
    header->setRepresentedObject(RepresentedObject::fromObject(editing->createFileItemsFromData({ base + "/pipe.png" }, group(), 0).first()));
    EXPECT_FALSE(header->iconPreviewView()->isShowingThumbnail());
}

TEST_F(FileItemInfoTest, AMissingPathShowsAnEmptyPreviewAndCannotBeRevealed)
{
    // A path with an ampersand, quotes and $HOME, to check that none of them is interpreted.
    const QString gone = folder() + "/gone & \"quoted\" $HOME.desktop";
    DBLoginItem* item = editing->createFileItemsFromData({ gone }, group(), 0).first();
    QList<QUrl> opened;
    auto header = makeHeader<FileItemInfoViewController>(item);
    header->setFileRevealer(FileRevealer(QDBusConnection::sessionBus(), [&opened](const QUrl& url) {
        opened.append(url);
        return true;
    }));
    EXPECT_TRUE(header->iconPreviewView()->pixmap().isNull());
    const QList<QToolButton*>& buttons = header->itemPathView()->componentButtons();
    ASSERT_FALSE(buttons.isEmpty());
    // Wide enough that every path button shows its full name.
    header->resize(2000, header->height());
    EXPECT_EQ(buttons.first()->text(), "/");
    // The ampersand is doubled so the button does not read it as a mnemonic marker.
    EXPECT_EQ(buttons.last()->text(), "gone && \"quoted\" $HOME.desktop") << "no mnemonic";
    // The button still maps back to the path exactly as stored.
    EXPECT_EQ(PathControlView::componentPath(buttons.last()), gone);
    // A missing path cannot be revealed, and the folder opener is never called.
    EXPECT_FALSE(header->revealPathInFinder(gone));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FileItemInfoTest, ADoubleClickRevealsTheComponentUnlessTheSettingIsOff)
{
    const QString base = folder();
    writeFile(base + "/program", "#!/bin/sh\n");
    QList<QUrl> opened;
    auto header = makeHeader<FileItemInfoViewController>(editing->createFileItemsFromData({ base + "/program" }, group(), 0).first());
    // No file manager on the test bus: the folder is opened instead.
    header->setFileRevealer(FileRevealer(QDBusConnection::sessionBus(), [&opened](const QUrl& url) {
        opened.append(url);
        return true;
    }));
    QToolButton* last = header->itemPathView()->componentButtons().last();
    // A double click on the file's own button reveals it; with no file manager the opener gets the
    // containing folder.
    QTest::mouseDClick(last, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>({ QUrl::fromLocalFile(base) }));

    settings->setBool("Tweaking.DefaultValues.IsDoubleClickToShowPathsEnabled", false);
    // With the setting off the reveal is refused.
    EXPECT_FALSE(header->revealPathInFinder(base + "/program"));
}

TEST_F(FileItemInfoTest, ItemsOfTheSessionListAreShownToo)
{
    const QVariantMap record { { MHItemDataKeys::name, "Tool" }, { MHItemDataKeys::description, "A <i>tool</i>" },
                               { MHItemDataKeys::path, "/usr/bin/env" }, { MHItemDataKeys::icon, "utilities-terminal" } };
    auto header = makeHeader<FileItemInfoViewController>(nullptr);
    // An item of the session list comes as a record, not as a stored login item.
    header->setRepresentedObject(QVariant::fromValue(SystemItemData(record)));
    EXPECT_EQ(header->itemPath(), "/usr/bin/env");
    EXPECT_EQ(header->itemDisplayNameView()->text(), "Tool");
    EXPECT_EQ(header->itemDetailsView()->text(), "A <i>tool</i>");
    // The description is shown as plain text, so its markup is not rendered.
    EXPECT_EQ(header->itemDetailsView()->textFormat(), Qt::PlainText);
    // An empty value clears the header: no path and no path buttons.
    header->setRepresentedObject(QVariant());
    EXPECT_TRUE(header->itemPath().isEmpty());
    EXPECT_TRUE(header->itemPathView()->componentButtons().isEmpty());
}

// A desktop entry shows what it runs under its name; Lanternwick's copy of a
// session entry shows the entry the user took over, not the copy's folder.
TEST_F(FileItemInfoTest, DesktopEntriesShowTheirCommandAndCopiesTheEntryTakenOver)
{
    const QString files = folder();
    const QString origin = files + "/autostart/clock.desktop";
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Clock\nExec=xclock -digital -update 1\n";
    writeFile(origin, entry);
    KeptDesktopEntries kept(files + "/AutostartEntries");
    // keep() stores a copy in the folder given and returns its path; the test stops if none is
    // returned.
    const std::optional<QString> copy = kept.keep(origin, entry);
    ASSERT_TRUE(copy);
    auto header = makeHeader<FileItemInfoViewController>(nullptr);

    header->setRepresentedObject(QVariant::fromValue(SystemItemData(QVariantMap { { MHItemDataKeys::name, "Clock" }, { MHItemDataKeys::path, *copy } })));
    // The Exec line of the entry is shown as the item's command.
    EXPECT_EQ(header->itemCommandView()->fullText(), "xclock -digital -update 1");
    EXPECT_FALSE(header->itemCommandView()->isHidden());
    // The path view shows the entry that was taken over, while itemPath stays the copy's path.
    EXPECT_EQ(header->itemPathView()->path(), origin);
    EXPECT_EQ(header->itemPath(), *copy);

    const QString document = files + "/notes.txt";
    writeFile(document, "notes\n");
    header->setRepresentedObject(QVariant::fromValue(SystemItemData(QVariantMap { { MHItemDataKeys::path, document } })));
    // A file that is no desktop entry hides the command view and shows its own path.
    EXPECT_TRUE(header->itemCommandView()->isHidden());
    EXPECT_EQ(header->itemPathView()->path(), document);
}

TEST(PathControlViewTest, ANarrowPathGivesUpItsLeadingFoldersFirst)
{
    QWidget window;
    PathControlView& path = *new PathControlView(&window);
    path.setPath("/home/someone/.local/share/Lanternwick/AutostartEntries/blueman.desktop");
    const QList<QToolButton*>& buttons = path.componentButtons();
    // Eight buttons: the root and the seven names after it.
    ASSERT_EQ(buttons.size(), 8);
    EXPECT_GT(path.sizeHint().width(), 0);
    // The ignored horizontal policy lets the view be narrower than its buttons.
    EXPECT_EQ(path.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored) << "it never widens the window";

    // Measured whole: a name too long for the width shows less of itself.
    window.show();
    // Laid out wide first so every button has been measured whole.
    path.resize(2000, 30);
    // Room for the last two buttons plus 40 pixels: the leading ones are hidden, those two stay.
    path.resize(buttons.last()->sizeHint().width() + buttons[6]->sizeHint().width() + 40, 30);
    EXPECT_FALSE(buttons.first()->isVisibleTo(&path));
    EXPECT_TRUE(buttons.last()->isVisibleTo(&path));
    EXPECT_TRUE(buttons[6]->isVisibleTo(&path));

    // At 10 pixels only the file's own name is left.
    path.resize(10, 30);
    EXPECT_TRUE(buttons.last()->isVisibleTo(&path)) << "the file's own name stays";
    EXPECT_FALSE(buttons[6]->isVisibleTo(&path));

    // Widened again, every hidden button comes back and the name is whole.
    path.resize(2000, 30);
    for (QToolButton* button : buttons)
        EXPECT_TRUE(button->isVisibleTo(&path));
    EXPECT_EQ(buttons.last()->text(), "blueman.desktop");
}

TEST(PathControlViewTest, TheSamePathKeepsItsButtons)
{
    QWidget window;
    PathControlView& path = *new PathControlView(&window);
    path.setPath("/usr/bin/xterm");
    const QPointer<QToolButton> name = path.componentButtons().last();
    const QList<QLabel*> labels = path.findChildren<QLabel*>();
    const QPointer<QLabel> separator = labels.last();
    path.setPath("/usr/bin/xterm");
    // Setting the same path keeps the same button and label objects rather than building new ones.
    EXPECT_TRUE(name && name == path.componentButtons().last()) << "a reader keeps the buttons it has read";
    EXPECT_TRUE(separator && path.findChildren<QLabel*>() == labels);

    path.setPath("/usr/bin/xclock");
    // A different path rebuilds the buttons: "/", usr, bin and xclock.
    ASSERT_EQ(path.componentButtons().size(), 4);
    EXPECT_EQ(path.componentButtons().last()->accessibleName(), "xclock");
    EXPECT_EQ(path.accessibleName(), "/usr/bin/xclock");
}

TEST(PathControlViewTest, ANameTooLongForTheWidthLosesItsStartBehindOneEllipsis)
{
    QWidget window;
    PathControlView& path = *new PathControlView(&window);
    const QString name = "A & very long name of a document that no inspector is wide enough to show.txt";
    path.setPath("/home/someone/" + name);
    const QList<QToolButton*>& buttons = path.componentButtons();
    // Half the width the name needs, so it must be shortened.
    path.resize(buttons.last()->sizeHint().width() / 2, 30);
    window.show();
    // Doubled ampersands are turned back into single ones before the text is compared with the
    // name.
    const QString shown = buttons.last()->text().replace("&&", "&");
    // The shortened name begins with the ellipsis character and keeps the end of the name.
    EXPECT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(name.endsWith(shown.mid(1))) << "the end of the name, whole";
    EXPECT_LE(buttons.last()->sizeHint().width(), path.width());
    // Counts the ellipses on the name and on every visible label; exactly one may show in the
    // whole view.
    int ellipses = shown.count(QChar(0x2026));
    for (QLabel* label : path.findChildren<QLabel*>())
        if (label->isVisibleTo(&path))
            ellipses += int(label->text().count(QChar(0x2026)));
    EXPECT_EQ(ellipses, 1);
    // The accessible name stays the full name whatever the width.
    EXPECT_EQ(buttons.last()->accessibleName(), name) << "read whole";

    path.resize(2000, 30);
    EXPECT_EQ(buttons.last()->text().replace("&&", "&"), name);
}

} // namespace
