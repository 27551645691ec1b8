// A connection of the program's own to an X server, opened before or without Qt.
#pragma once

#include <QByteArray>
#include <QString>

struct xcb_connection_t;

struct XConnection {
    xcb_connection_t *connection = nullptr; // null when none was made
    QString refusal;                        // what the server or the wait said, if anything
};

// Connects to the server named display (DISPLAY when empty). A refusing server's reason,
// which the X library would print itself, is caught to become part of our one line.
[[nodiscard]] XConnection connectToX(const QByteArray &display);
