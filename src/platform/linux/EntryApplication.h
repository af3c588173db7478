#pragma once
// A desktop entry's application as GIO launches it, built from the entry's
// own key file alone, for where GIO's walk of the applications folders would
// never end (every GDesktopAppInfo GIO makes, from a file or a key file
// alike, walks them first). What GIO takes from the entry's file is given to
// a command line application beforehand: the field codes it fills from the
// entry (%i, %c, %k naming the entry's file) are filled in, Terminal and
// StartupNotify become its flags, and the working folder (Path) and the name
// a DBusActivatable entry is activated by ride along with it, for the launch.
#include "platform/linux/GioPtr.h"

#include <QString>

class DesktopEntryFile;

class EntryApplication {
public:
    // Null when GIO cannot make one of the command.
    static GioPtr<GAppInfo> fromEntry(const QString& path, const DesktopEntryFile& entry);

    // The working folder of the launch; empty when the entry names none.
    static QString workingFolder(GAppInfo* application);
    // The bus name a launch activates instead of starting a process (the
    // entry is DBusActivatable and its file is named after a bus name);
    // empty for one that starts a process.
    static QString busName(GAppInfo* application);

    // The entry's Exec with %i, %c and %k filled in as GIO fills them (each
    // value quoted for the shell), every other field code and "%%" left for
    // GIO's own pass: a '%' in a value is doubled, so that it stays.
    static QString commandLineWithEntryCodes(const QString& exec, const QString& path, const DesktopEntryFile& entry);
    // The name GIO activates a DBusActivatable entry of this file by; empty
    // where GIO starts its Exec instead.
    static QString busNameOfFile(const QString& path, const DesktopEntryFile& entry);
};
