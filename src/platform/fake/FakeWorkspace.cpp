/*
 * Answers the workspace's questions from hash tables that a test fills in, keyed by canonical path
 * so that two spellings of one file find the same entry. Open, hide and remember calls are
 * recorded in the order they came, with their paths as given. One mutex guards all of this state,
 * so a test thread may set things up while another thread opens or judges items. A running-items
 * snapshot copies the table of what runs and copies it again on each refresh, so a later change
 * shows only after that refresh.
 */
#include "platform/fake/FakeWorkspace.h"

#include "platform/CanonicalPath.h"

Workspace::LaunchResult FakeWorkspace::openItemAtPath(const QString& path, LaunchOptions options)
{
    {
        const std::lock_guard lock(m_mutex);
        // The request is recorded before any check, so openRequests() also lists opens that
        // failed.
        m_openRequests.append({ path, options });
        // A missing file wins over a set failure: failOpening on a path never given to addFile
        // still reports that the file does not exist.
        if (!m_files.contains(canonicalPath(path)))
            return LaunchResult::failure(QStringLiteral("The file %1 does not exist.").arg(path));
        const auto failure = m_failures.constFind(canonicalPath(path));
        if (failure != m_failures.cend())
            return LaunchResult::failure(*failure);
    }
    // Called after the lock is released, so a handler that calls back into this workspace does not
    // block on its own mutex.
    notifyDidLaunch(path);
    return LaunchResult::success();
}

namespace {

// Holds a reference to the workspace, so it must not outlive it.
class FakeRunningItems : public Workspace::RunningItems {
public:
    explicit FakeRunningItems(const FakeWorkspace& workspace)
        : m_workspace(workspace)
        , m_running(workspace.runningApplications())
    {
    }

    void refresh() override { m_running = m_workspace.runningApplications(); }

    Workspace::ApplicationState stateForItemAtPath(const QString& path) const override
    {
        const auto running = m_running.constFind(canonicalPath(path));
        if (running == m_running.cend())
            return Workspace::ApplicationState::NotRunning;
        // true means finished launching and false means launching: after setRunningApplication(p,
        // false), p stays Launching until a refresh sees it set to true.
        return *running ? Workspace::ApplicationState::FinishedLaunching : Workspace::ApplicationState::Launching;
    }

private:
    const FakeWorkspace& m_workspace;
    QHash<QString, bool> m_running;
};

} // namespace

std::unique_ptr<Workspace::RunningItems> FakeWorkspace::runningItems() const
{
    return std::make_unique<FakeRunningItems>(*this);
}

QHash<QString, bool> FakeWorkspace::runningApplications() const
{
    const std::lock_guard lock(m_mutex);
    return m_running;
}

bool FakeWorkspace::hideWindowsOfApplication(const QString& applicationPath)
{
    const std::lock_guard lock(m_mutex);
    m_hideRequests.append(applicationPath);
    return m_canHideWindows;
}

bool FakeWorkspace::isMissingItemAtPath(const QString& path) const
{
    const std::lock_guard lock(m_mutex);
    // An empty path counts as missing without a lookup.
    return path.isEmpty() || !m_files.contains(canonicalPath(path));
}

ItemPathType FakeWorkspace::typeForItemAtPath(const QString& path) const
{
    const std::lock_guard lock(m_mutex);
    // An unknown path yields a default FileFacts, so the type is ItemPathTypeUnknown here and the
    // strings of the getters below are empty.
    return m_files.value(canonicalPath(path)).type;
}

QString FakeWorkspace::displayNameForItemAtPath(const QString& path) const
{
    const std::lock_guard lock(m_mutex);
    return m_files.value(canonicalPath(path)).displayName;
}

QString FakeWorkspace::descriptionForItemAtPath(const QString& path) const
{
    const std::lock_guard lock(m_mutex);
    return m_files.value(canonicalPath(path)).description;
}

QString FakeWorkspace::iconNameForItemAtPath(const QString& path) const
{
    const std::lock_guard lock(m_mutex);
    return m_files.value(canonicalPath(path)).iconName;
}

void FakeWorkspace::addFile(const QString& path, const FileFacts& facts)
{
    const std::lock_guard lock(m_mutex);
    m_files.insert(canonicalPath(path), facts);
}

void FakeWorkspace::failOpening(const QString& path, const QString& errorDescription)
{
    const std::lock_guard lock(m_mutex);
    m_failures.insert(canonicalPath(path), errorDescription);
}

void FakeWorkspace::setRunningApplication(const QString& path, bool isFinishedLaunching)
{
    const std::lock_guard lock(m_mutex);
    m_running.insert(canonicalPath(path), isFinishedLaunching);
}

void FakeWorkspace::removeRunningApplication(const QString& path)
{
    const std::lock_guard lock(m_mutex);
    m_running.remove(canonicalPath(path));
}

void FakeWorkspace::setCanHideWindows(bool canHide)
{
    const std::lock_guard lock(m_mutex);
    m_canHideWindows = canHide;
}

QList<FakeWorkspace::OpenRequest> FakeWorkspace::openRequests() const
{
    const std::lock_guard lock(m_mutex);
    return m_openRequests;
}

QStringList FakeWorkspace::hideRequests() const
{
    const std::lock_guard lock(m_mutex);
    return m_hideRequests;
}

// Only the path, as given rather than canonical, and the pid are kept. The tick arguments are
// dropped, and nothing starts running.
void FakeWorkspace::rememberLaunch(const QString& path, qint64 pid, qint64, qint64)
{
    std::lock_guard lock(m_mutex);
    m_rememberedLaunches.append({ path, pid });
}

QList<std::pair<QString, qint64>> FakeWorkspace::rememberedLaunches() const
{
    std::lock_guard lock(m_mutex);
    return m_rememberedLaunches;
}

QString FakeWorkspace::reasonNotStartedInThisDesktop(const QString& path) const
{
    const std::lock_guard lock(m_mutex);
    return m_notForThisDesktop.value(canonicalPath(path));
}

void FakeWorkspace::setNotForThisDesktop(const QString& path, const QString& reason)
{
    const std::lock_guard lock(m_mutex);
    m_notForThisDesktop.insert(canonicalPath(path), reason);
}
