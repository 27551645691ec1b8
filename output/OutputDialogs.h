// The output object's questions put through the program's own dialogs: a save dialog
// that keeps its file name between uses, and the run-long compression dialog.
#pragma once

#include "output/OutputQuestions.h"
#include "output/CompressionDialog.h"
#include "widgets/RunLong.h"
#include "widgets/SaveDialog.h"

class SaveDialogQuestion final : public FileNameQuestion {
public:
    // owner: the window the dialog belongs to.
    SaveDialogQuestion(SaveDialogs &dialogs, SaveDialog &dialog, QWidget *owner)
        : m_dialogs(dialogs), m_dialog(dialog), m_owner(owner)
    {
    }

    std::optional<QString> askFileName() override
    {
        if (!m_dialog.run(m_dialogs, m_owner))
            return std::nullopt;
        return m_dialog.fileName;
    }

private:
    SaveDialogs &m_dialogs;
    SaveDialog &m_dialog;
    QWidget *m_owner;
};

class CompressionDialogQuestion final : public CompressionQuestion {
public:
    explicit CompressionDialogQuestion(RunLong<CompressionDialog> &dialog) : m_dialog(dialog) {}

    int askQuality() override { return m_dialog->askQuality(); }

private:
    RunLong<CompressionDialog> &m_dialog;
};
