// Fakes of the platform layer: canned pictures and answers in, recorded calls out.
#pragma once

#include "core/Failure.h"
#include "core/PixelsImage.h"
#include "platform/Platform.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// These classes stand in for the platform interfaces so that tests can run without a real screen,
// dialogs or printer. A test sets the public fields beforehand to choose what a call returns or
// whether it throws, and afterwards reads the counters and lists the calls have filled.
// FakePlatform owns one of each and bundles them into the Platform the code under test receives.
class FakeScreen : public Screen {
public:
    QSize screenSize{64, 48};
    int displayDepth = 24;
    QImage picture;          // what the screen shows; grabbed from its top-left
    bool failNext = false;
    int grabs = 0;
    int waits = 0;

    QSize size() override { return screenSize; }
    int depth() override { return displayDepth; }
    void grab(Bitmap &target) override
    {
        // Counted before the failure check, so a failed grab is included in grabs.
        ++grabs;
        if (failNext) {
            // Reset before throwing: one failure per setting, and a retry succeeds.
            failNext = false;
            throw Failure(QStringLiteral("The screen could not be read"));
        }
        // Cropped to the target's size and converted to the pixel format it already has. Where the
        // target reaches beyond the picture, QImage::copy fills with zero pixels.
        const QImage part = picture.copy(0, 0, target.width(), target.height())
                                .convertToFormat(imageFormat(target.pixels.format()));
        target.pixels = pixelsOf(part);
    }
    void waitUntilGone(QWindow *) override { ++waits; }
};

class FakeSystemDirectory : public SystemDirectory {
public:
    // Answers like the system call: text written and its length, the size needed, or 0.
    std::function<unsigned(char *, unsigned)> answer = [](char *buffer, unsigned size) {
        const char dir[] = "/usr/bin";
        // The array is 9 bytes with its terminating null. A buffer of 8 gets nothing written and
        // the answer 9, the size needed; one of 9 or more gets the text and the answer 8, its
        // length without the null.
        if (sizeof dir > size)
            return unsigned(sizeof dir);
        std::copy(dir, dir + sizeof dir, buffer);
        return unsigned(sizeof dir - 1);
    };
    unsigned read(char *buffer, unsigned size) override { return answer(buffer, size); }
};

class FakePrograms : public Programs {
public:
    struct Start {
        QString program;
        QStringList args;
        QString workingDirectory;
    };
    std::vector<Start> starts;
    QStringList opened;
    QSet<QString> existing; // the paths that exist

    void start(const QString &program, const QStringList &args) override
    {
        // The working directory is noted at the moment of the call, since the program may change
        // it afterwards.
        starts.push_back({program, args, QDir::currentPath()});
    }
    void openAddress(const QString &address) override { opened << address; }
    bool fileExists(const QString &path) override { return existing.contains(path); }
};

class FakeSaveDialogs : public SaveDialogs {
public:
    struct Call {
        SaveDialogSettings settings;
        QString fileName;
    };
    std::vector<Call> calls;
    std::deque<std::optional<QString>> answers; // nothing left: the user cancels

    std::optional<QString> run(QWidget *, const SaveDialogSettings &settings,
                               const QString &fileName) override
    {
        calls.push_back({settings, fileName});
        std::optional<QString> answer;
        // Answers are used up in order, one per call. An empty optional in the queue cancels that
        // one dialog, and the later answers stay for the next calls.
        if (!answers.empty()) {
            answer.swap(answers.front());
            answers.pop_front();
        }
        return answer;
    }
};

class FakeMessages : public Messages {
public:
    QStringList informations, confirmations, errors;
    std::function<void()> onMessage; // runs while a box would be open

    // The text is recorded before onMessage runs, so the callback can already find it in the list.
    void information(const QString &text) override { informations << text; if (onMessage) onMessage(); }
    void confirmation(const QString &text) override { confirmations << text; if (onMessage) onMessage(); }
    void error(const QString &text) override { errors << text; if (onMessage) onMessage(); }
};

class FakePrinter : public Printer {
public:
    std::vector<QImage> printed;
    std::optional<QString> failure;
    void print(const QImage &picture) override
    {
        // Unlike the screen's failNext, this is not reset: every print fails, and records nothing,
        // until the test clears it.
        if (failure)
            throw Failure(*failure);
        printed.push_back(picture);
    }
};

// All fakes together, ready to hand to the windows.
struct FakePlatform {
    FakeScreen screen;
    FakeSystemDirectory systemDirectory;
    FakePrograms programs;
    FakeSaveDialogs saveDialogs;
    FakeMessages messages;
    FakePrinter printer;
    // Declared after the fakes because members are initialised in order, and this one is built
    // from them.
    Platform platform{screen, systemDirectory, programs, saveDialogs, messages, printer};

    // The same fakes around a real screen.
    Platform withScreen(Screen &real)
    {
        return Platform{real, systemDirectory, programs, saveDialogs, messages, printer};
    }
};
