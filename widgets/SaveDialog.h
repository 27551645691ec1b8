// A save dialog with its settings and the file name it keeps between uses.
#pragma once

#include "platform/Platform.h"

class SaveDialog {
public:
    SaveDialog(SaveDialogSettings settings, QString initialFileName)
        : m_settings(std::move(settings)), FileName(std::move(initialFileName)) {}

    // Runs the dialog. On confirmation FileName becomes the full path chosen and the
    // current directory moves to its folder; a cancelled dialog keeps the old name.
    bool Execute(SaveDialogs &dialogs, QWidget *owner);

    const SaveDialogSettings &settings() const { return m_settings; }

private:
    SaveDialogSettings m_settings;

public:
    QString FileName;
};
