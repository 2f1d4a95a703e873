/*
 * Sets a layer over SQLite's default file system (VFS) and makes it the new default, so
 * connections opened afterwards go through it. shimOpen() marks the main database files whose path
 * ends in the watched name, and calls on a file are passed on to the real one. Only shimWrite()
 * may refuse, when the file is marked and the switch is on. The switch, name and tables are shared
 * by the whole program, so only one FullDisk can live at a time.
 */
#include "FullDisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

// Read by shimWrite() on whatever thread SQLite writes from.
std::atomic<bool> armed{false};
std::string watchedName;
sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs shim;
sqlite3_io_methods methods;

// The real file follows our header in the same block.
struct ShimFile {
    // Must stay the first member: SQLite knows the file only as a sqlite3_file, and shimOf() casts
    // that pointer back.
    sqlite3_file base;
    bool watched;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

ShimFile *shimOf(sqlite3_file *f)
{
    return reinterpret_cast<ShimFile *>(f);
}

int shimWrite(sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset)
{
    ShimFile *s = shimOf(f);
    if (s->watched && armed)
        return SQLITE_FULL;
    return s->real()->pMethods->xWrite(s->real(), data, amount, offset);
}

int shimClose(sqlite3_file *f)
{
    ShimFile *s = shimOf(f);
    // Without a method table the real file was not opened, so there is nothing to close.
    return s->real()->pMethods ? s->real()->pMethods->xClose(s->real()) : SQLITE_OK;
}

// Each forwarder swaps our file for the real one: xSync(f, flags) calls the real xSync(r, flags).
#define FORWARD(name, sig, args)                                                                                    \
    int name sig                                                                                                    \
    {                                                                                                               \
        sqlite3_file *r = shimOf(f)->real();                                                                        \
        return r->pMethods->name args;                                                                              \
    }
FORWARD(xRead, (sqlite3_file * f, void *p, int n, sqlite3_int64 o), (r, p, n, o))
FORWARD(xTruncate, (sqlite3_file * f, sqlite3_int64 size), (r, size))
FORWARD(xSync, (sqlite3_file * f, int flags), (r, flags))
FORWARD(xFileSize, (sqlite3_file * f, sqlite3_int64 *size), (r, size))
FORWARD(xLock, (sqlite3_file * f, int lock), (r, lock))
FORWARD(xUnlock, (sqlite3_file * f, int lock), (r, lock))
FORWARD(xCheckReservedLock, (sqlite3_file * f, int *out), (r, out))
FORWARD(xFileControl, (sqlite3_file * f, int op, void *arg), (r, op, arg))
FORWARD(xSectorSize, (sqlite3_file * f), (r))
FORWARD(xDeviceCharacteristics, (sqlite3_file * f), (r))
#undef FORWARD

int shimOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    ShimFile *s = shimOf(f);
    std::memset(s, 0, sizeof(ShimFile));
    const int rc = realVfs->xOpen(realVfs, name, s->real(), flags, outFlags);
    if (rc != SQLITE_OK) {
        // A null table tells SQLite that there is nothing to close.
        f->pMethods = nullptr;
        return rc;
    }
    // SQLite passes no name for temporary files.
    const std::string path = name ? name : "";
    // The journal is opened with another flag and so is not marked. The size test keeps the
    // subtraction below it from wrapping round when the path is the shorter one.
    s->watched = (flags & SQLITE_OPEN_MAIN_DB) && path.size() >= watchedName.size()
                 && path.compare(path.size() - watchedName.size(), watchedName.size(), watchedName) == 0;
    f->pMethods = &methods;
    return SQLITE_OK;
}

} // namespace

FullDisk::FullDisk(const QString &fileName)
{
    watchedName = fileName.toStdString();
    // Must be looked up before the shim is registered, or it would find the shim itself.
    realVfs = sqlite3_vfs_find(nullptr);
    shim = *realVfs;
    shim.iVersion = 1;
    shim.zName = "fulldisk";
    // SQLite allocates this many bytes per file, which must hold our header and the real file
    // behind it.
    shim.szOsFile = int(sizeof(ShimFile)) + realVfs->szOsFile;
    shim.xOpen = shimOpen;
    std::memset(&methods, 0, sizeof(methods));
    // Version 1 ends before the shared memory and memory mapping methods, so SQLite does not call
    // those, which stay null here.
    methods.iVersion = 1;
    methods.xClose = shimClose;
    methods.xRead = xRead;
    methods.xWrite = shimWrite;
    methods.xTruncate = xTruncate;
    methods.xSync = xSync;
    methods.xFileSize = xFileSize;
    methods.xLock = xLock;
    methods.xUnlock = xUnlock;
    methods.xCheckReservedLock = xCheckReservedLock;
    methods.xFileControl = xFileControl;
    methods.xSectorSize = xSectorSize;
    methods.xDeviceCharacteristics = xDeviceCharacteristics;
    sqlite3_vfs_register(&shim, 1);
}

FullDisk::~FullDisk()
{
    // The switch outlives the object, so the next FullDisk would otherwise start armed.
    armed = false;
    sqlite3_vfs_unregister(&shim);
}

void FullDisk::arm(bool on)
{
    armed = on;
}
