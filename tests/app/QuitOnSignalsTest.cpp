// A quit signal while a dialog is open: the dialog answers what changes
// nothing, and every event loop ends with status 0.
#include "QuitOnSignals.h"

#include "support/TestHome.h"
#include "ui/base/MessageBoxDialogPresenter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Ending {
    int status = -1;
    bool signalled = false;
};

// Runs open() from the application's event loop and sends signal once a
// modal dialog is up; answers how the loop ended.
Ending quitWhileOpen(int signal, const std::function<void()>& open)
{
    QuitOnSignals quitOnSignals;
    bool sent = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!QApplication::activeModalWidget() || sent)
            return;
        sent = true;
        raise(signal);
    });
    poll.start(20);
    QTimer::singleShot(0, open);
    // A dialog that stays ends the loop with 99 instead.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
    Ending ending;
    ending.status = QApplication::exec();
    ending.signalled = quitOnSignals.wasSignalled();
    return ending;
}

void expectCleanEnd(const Ending& ending)
{
    EXPECT_TRUE(ending.signalled);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(QuitOnSignals, EachQuitSignalAnswersAConfirmationWithItsCancelButton)
{
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        DialogPresenter::Request request;
        request.messageText = QStringLiteral("Delete the items?");
        request.buttons = { QStringLiteral("Delete"), QStringLiteral("Cancel") };
        std::optional<DialogPresenter::Answer> answer;
        const Ending ending = quitWhileOpen(signal, [&] { answer = MessageBoxDialogPresenter().runModal(request); });
        expectCleanEnd(ending);
        ASSERT_TRUE(answer) << signal;
        EXPECT_EQ(answer->button, 1) << signal;
    }
}

// The database failure dialog names its cancel (Quit) among options that
// restore or delete: that one is answered, not the last.
TEST(QuitOnSignals, TheDatabaseFailureDialogAnswersQuitAndADialogAfterItDoesNotHold)
{
    DialogPresenter::Request request;
    request.messageText = QStringLiteral("Failed opening Lanternwick database!");
    request.buttons = { QStringLiteral("Restore"), QStringLiteral("Quit"), QStringLiteral("Delete and Start Over") };
    request.cancelButton = 1;
    std::optional<DialogPresenter::Answer> answer;
    std::optional<DialogPresenter::Answer> following;
    const Ending ending = quitWhileOpen(SIGTERM, [&] {
        answer = MessageBoxDialogPresenter().runModal(request);
        // What the code shows next, after the signal, ends at once.
        DialogPresenter::Request next;
        next.messageText = QStringLiteral("Restore from backup?");
        next.buttons = { QStringLiteral("Restore"), QStringLiteral("Cancel") };
        following = MessageBoxDialogPresenter().runModal(next);
    });
    expectCleanEnd(ending);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->button, 1);
    ASSERT_TRUE(following);
    EXPECT_EQ(following->button, 1);
}

TEST(QuitOnSignals, TheOpenPanelIsCancelled)
{
    std::optional<int> result;
    const Ending ending = quitWhileOpen(SIGTERM, [&] {
        QFileDialog panel(nullptr, QStringLiteral("Add Items"));
        panel.setOption(QFileDialog::DontUseNativeDialog);
        panel.setFileMode(QFileDialog::ExistingFiles);
        result = panel.exec();
    });
    expectCleanEnd(ending);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QDialog::Rejected);
}

// A signal that comes before any event loop runs (during the start) is known
// at once, so that the start goes no further.
TEST(QuitOnSignals, ASignalBeforeTheEventLoopIsKnownAtOnce)
{
    QuitOnSignals quitOnSignals;
    EXPECT_FALSE(quitOnSignals.wasSignalled());
    raise(SIGTERM);
    EXPECT_TRUE(quitOnSignals.wasSignalled());
}

// A start blocked in a file call (a pipe nobody writes to), started by a
// program that blocked and ignored the quit signals: a signal still ends it,
// with the status of an end without its quit steps.
TEST(QuitOnSignals, ASignalEndsAStartBlockedInAFileCallWhateverItsStarterDid)
{
    const QByteArray pipe = QFile::encodeName(freshTestFolder("quit-while-blocked") + "/pipe");
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    int caught[2] = { -1, -1 };
    ASSERT_EQ(::pipe(caught), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls from here: the test program has threads.
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        sigaddset(&blocked, SIGALRM);
        sigprocmask(SIG_BLOCK, &blocked, nullptr);
        signal(SIGTERM, SIG_IGN);
        QuitOnSignals::catchFromStart();
        [[maybe_unused]] const ssize_t written = write(caught[1], "1", 1);
        open(pipe.constData(), O_RDONLY);
        _exit(0);
    }
    close(caught[1]);
    char byte = 0;
    ASSERT_EQ(read(caught[0], &byte, 1), 1);
    close(caught[0]);
    kill(child, SIGTERM);
    // Loose: only an end at all tells; a signal not let through never ends it.
    int status = 0;
    pid_t ended = 0;
    const QDeadlineTimer deadline(30000);
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && !deadline.hasExpired())
        QThread::msleep(20);
    if (ended != child) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the blocked start did not end";
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
