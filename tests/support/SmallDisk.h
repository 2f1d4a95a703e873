#pragma once

#include <QString>
#include <QTemporaryDir>

// A small file system (tmpfs) mounted on a temporary folder while it lives:
// a full disk made for real. The mount lies in a mount namespace of this
// program's own, so none outlives the program. Root mounts it as it is;
// any other user needs a user namespace of the program's own, which only a
// program with one thread can enter: such a program calls
// enterNamespaces() before main (a file-scope initializer), before Qt
// starts its threads. Where neither works, why() says what failed.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // The namespaces a mount needs, entered once; true when they are.
    static bool enterNamespaces();

    bool isValid() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }
    qint64 bytesFree() const;
    // Fills the disk with a file until only `bytes` stay free.
    bool leaveFree(qint64 bytes);

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};
