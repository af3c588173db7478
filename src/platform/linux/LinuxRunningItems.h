#pragma once
// What runs on Linux, looked at again for each step of a run. An item runs
// when a process of the user runs that very item: a process launched from it
// (with its session while it leads it, and the descendants that began while
// it was launching, which carry its mark wherever they detached to), or one
// that runs its command (ItemCommand). It has finished launching once one of
// them, or a descendant, owns a window on X11, or once they have neither used
// nor waited for a processor (children that ended included) nor waited for a
// set time (a sleep, or a wait with a timeout) for a settled moment.
#include "platform/Workspace.h"
#include "platform/linux/ItemCommands.h"
#include "platform/linux/ProcessTable.h"

#include <QHash>
#include <functional>
#include <memory>

class X11Windows;

class LinuxRunningItems : public Workspace::RunningItems {
public:
    using Launch = Workspace::Launch;

    // The launches made of the path, at the moment asked.
    using Launches = std::function<QList<Launch>(const QString& path)>;
    // Called with a launch found while asked about its path: of which nothing
    // runs any more, or which has just been seen to have finished launching;
    // either way launchedTicks is set when that was first seen.
    using LaunchSeenHandler = std::function<void(const Launch&, bool hasEnded)>;
    // The processes started since those counted in seen, which it then counts too.
    using StartedSince = std::function<QList<ProcessTable::Started>(quint64& seen)>;

    // windows is null where windows cannot be looked at. What is started from
    // now on is known to each look without reading it (started).
    LinuxRunningItems(const QString& procRoot, Launches launches, std::shared_ptr<const X11Windows> windows,
        double settledSeconds, LaunchSeenHandler launchSeen, StartedSince started);

    void refresh() override;
    Workspace::ApplicationState stateForItemAtPath(const QString& path) const override;
    void expectItems(const QStringList& paths) override;
    QList<Launch> takeFinishedLaunches() override;
    qint64 ticksNow() const override;

private:
    // When a process was last seen busy (using or waiting for a processor, or
    // waiting for a set time), and how long it had used and waited then.
    struct Activity {
        qint64 startTicks = -1;
        double busySeconds = 0;
        double lastActiveSeconds = 0;
    };

    // The processes of the launch that still run: its own, its session's
    // while it leads it, and those its mark credits to it.
    QList<ProcessTable::Process> processesOfLaunch(const Launch& launch) const;
    // Whether the process carries the launch's mark and began while the launch was launching.
    bool isMarkedBy(const ProcessTable::Process& process, const Launch& launch) const;
    // Sets when the launch finished launching, if that is new: then it
    // answers true, and the launch is told by takeFinishedLaunches() unless
    // it was known to have finished launching earlier.
    bool noteFinished(Launch& launch) const;
    bool isFinishedLaunching(const QString& itemPath, const QList<ProcessTable::Process>& processes) const;
    // processes are the item's that run now.
    bool hasSettled(const QString& itemPath, const QList<ProcessTable::Process>& processes) const;
    bool isOrDescendsFrom(qint64 pid, const QList<ProcessTable::Process>& processes) const;
    QList<qint64> windowOwners() const;

    ProcessTable m_table;
    const Launches m_launches;
    const std::shared_ptr<const X11Windows> m_windows;
    const double m_settledSeconds;
    const LaunchSeenHandler m_launchSeen;
    const StartedSince m_started;
    quint64 m_startedSeen = 0;
    mutable std::optional<QList<qint64>> m_windowOwners;
    mutable QHash<qint64, Activity> m_activity;
    // When a process of the item was last seen busy, those that ended since included.
    mutable QHash<QString, double> m_lastActiveOfItem;
    mutable ItemCommands m_commands;
    // Seen to have finished launching, for takeFinishedLaunches().
    mutable QList<Launch> m_finished;
};
