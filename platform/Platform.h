// The services of the desktop the program uses, each behind a small interface so that
// tests can put a fake in its place. The window module's entry builds the real ones
// (app/window/WindowModule.cpp, from platform/desktop/ and the screen factory).
#pragma once

#include "core/Bitmap.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QImage;
class QWidget;
class QWindow;

// The primary screen and its pixels.
class Screen {
public:
    virtual ~Screen() = default;
    // Width and height of the primary screen in device pixels.
    virtual QSize size() = 0;
    // Bits per pixel of the display's pixel format: 1, 4, 8, 16, 24 or 32.
    virtual int depth() = 0;
    // Copies the top-left target.width() x target.height() pixels of the primary screen
    // into target's pixels. Throws Failure, leaving target as it was.
    //
    // Reuse: pixels that nothing else shares (target.pixels.isDetached()) may be written
    // in place; pixels shared with another copy are never written: target gets new ones
    // and the copy keeps the earlier picture. A bitmap captured into again and again
    // while it shares nothing settles, by its second capture, into memory that every later
    // capture reads straight into (on X11, memory shared with the server, valid for as
    // long as any copy of it lives). A caller that captures into one bitmap again and
    // again (the working image) therefore lets go of its other copies of it first.
    virtual void grab(Bitmap &target) = 0;
    // Returns once a window that was just hidden is really gone from the screen.
    virtual void waitUntilGone(QWindow *window) = 0;
};

// The system directory the image editor is looked for in.
class SystemDirectory {
public:
    virtual ~SystemDirectory() = default;
    // Writes the directory into buffer (at most size bytes, zero-terminated); returns the
    // length written, the size needed when size is too small, or 0 on failure.
    virtual unsigned read(char *buffer, unsigned size) = 0;
};

// Starting other programs and opening addresses.
class Programs {
public:
    virtual ~Programs() = default;
    // Starts program with args, without a shell, in the current directory; does not wait.
    // Throws Failure, saying why, when the program cannot be started.
    virtual void start(const QString &program, const QStringList &args) = 0;
    // Hands an address to the desktop's web browser; what the browser does with it is not
    // looked at. Throws Failure when no browser can be started.
    virtual void openAddress(const QString &address) = 0;
    virtual bool fileExists(const QString &path) = 0;
};

// Settings of one save dialog.
struct SaveDialogSettings {
    QString defaultExtension; // without the dot
    QString filter;           // "Bitmap|*.bmp"
    QString initialDirectory;
    bool confirmReplace = false;
};

class SaveDialogs {
public:
    virtual ~SaveDialogs() = default;
    // Runs a file-save dialog starting with fileName in its name box. Returns the full
    // path chosen, or nothing when the user cancels.
    virtual std::optional<QString> run(QWidget *owner, const SaveDialogSettings &settings,
                                       const QString &fileName) = 0;
};

// The message boxes.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void information(const QString &text) = 0;
    virtual void confirmation(const QString &text) = 0;
    // The error box: titled with the application title, stop icon, one OK button.
    virtual void error(const QString &text) = 0;
};

// The default printer.
class Printer {
public:
    virtual ~Printer() = default;
    // Prints picture as a one-page job on the default printer, its top-left corner at the
    // top-left of the printable area, one device pixel per pixel. Throws Failure.
    virtual void print(const QImage &picture) = 0;
};

// Everything above, built once by the window module's entry and passed by reference.
struct Platform {
    Screen &screen;
    SystemDirectory &systemDirectory;
    Programs &programs;
    SaveDialogs &saveDialogs;
    Messages &messages;
    Printer &printer;
};
