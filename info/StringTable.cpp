// The program's string resources: short texts looked up by number when they are needed.
#include "info/StringTable.h"

#include <QFile>
#include <QTextStream>

QString loadString(unsigned id, const QString &table)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    const QString key = QString::number(id) + QLatin1Char('\t');
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(key))
            return line.mid(key.size());
    }
    return {};
}
