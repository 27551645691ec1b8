// The real message boxes, error box and file-save dialog.
#pragma once

#include "platform/Platform.h"

// Shows modal boxes and a save dialog, each call returning only once the user has closed it.
class DesktopMessages : public Messages {
public:
    void information(const QString &text) override;
    void confirmation(const QString &text) override;
    void error(const QString &text) override;
};

class DesktopSaveDialogs : public SaveDialogs {
public:
    // An absolute fileName overrides the settings' initial directory; cancelling gives nullopt.
    std::optional<QString> run(QWidget *owner, const SaveDialogSettings &settings,
                               const QString &fileName) override;
};
