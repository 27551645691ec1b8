// Test support: a desktop clipboard manager of the test's own. It owns CLIPBOARD_MANAGER;
// when a program that owns the clipboard asks it to SAVE_TARGETS (as programs do when
// they exit), it fetches every target, takes the clipboard over and serves the saved
// data from then on. It takes large targets in pieces (INCR), as desktop managers do;
// it serves what it saved in one piece only, so up to the server's largest request.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

class ClipboardManager : public QObject {
    Q_OBJECT
public:
    // When it takes the clipboard over after a hand-off: at once, or only once its owner
    // has let it go (as some desktop managers do, which save a copy and leave the owner be).
    enum class TakeOver { AtOnce, WhenTheOwnerLeaves };
    explicit ClipboardManager(TakeOver takeOver = TakeOver::AtOnce);
    ~ClipboardManager() override;

    // True once it holds CLIPBOARD_MANAGER on the server DISPLAY names.
    bool isRunning() const { return m_running; }
    // How many SAVE_TARGETS requests it has answered.
    int handOffs() const { return m_handOffs; }
    QStringList savedTargets() const { return m_saved.keys(); }
    QByteArray saved(const QString &target) const { return m_saved.value(target).data; }

private:
    struct Saved {
        uint32_t type = 0;
        int format = 8;
        QByteArray data;
    };
    void process();
    void fetchNext();
    void finishHandOff();
    uint32_t atom(const char *name);
    QString atomName(uint32_t atom);
    void onRequest(const void *event);
    void onNotify(const void *event);
    void onPropertyNotify(const void *event);
    void saveFetched(uint32_t type, int format, const QByteArray &data);

    void takeOverWhenFree();

    TakeOver m_takeOver;
    bool m_waitingForTheOwner = false;
    xcb_connection_t *m_c = nullptr;
    uint32_t m_window = 0;
    bool m_running = false;
    int m_handOffs = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QMap<QString, Saved> m_saved;
    // The hand-off in progress.
    uint32_t m_requestor = 0;
    uint32_t m_requestorProperty = 0;
    QList<uint32_t> m_queue;
    uint32_t m_fetching = 0; // target being fetched; 0 while the TARGETS list is awaited
    bool m_handingOff = false;
    // A target arriving in pieces (INCR): what has come so far.
    bool m_incremental = false;
    uint32_t m_pieceType = 0;
    int m_pieceFormat = 8;
    QByteArray m_pieces;
};
