// Test support: a test's folder, emptied before each test function.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

// Removes the files in folder (not its subfolders), each removal a check.
inline void emptyFolder(const QString &folder)
{
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        QVERIFY(QFile::remove(QDir(folder).filePath(name)));
}
