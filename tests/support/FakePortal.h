// A desktop portal of the test's own: answers Screenshot requests on a private bus with a
// known picture, a refusal or silence, and records what it was asked.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>

class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    enum class Answer { Picture, Refusal, Silence };

    struct Request {
        QString parentWindow;
        QVariantMap options;
        QString handle;
        QString client; // unique name of the caller
    };

    // Takes the portal's well-known name on bus; isServing() tells whether that worked.
    explicit FakePortal(const QDBusConnection &bus);
    ~FakePortal() override;

    bool isServing() const { return m_serving; }

    QImage picture;                 // what the desktop shows, whole
    Answer answer = Answer::Picture;
    uint refusalCode = 1;           // 1: the user cancelled, 2: anything else
    bool answerBeforeReply = false; // the Response may overtake the method's reply
    int answerDelayMs = 0;          // a picture answered this late (a person's slow answer)
    bool ownHandlePaths = false;    // like portals older than the handle token
    QString namedFile;              // when set, the answer names this instead of a new file
    // Runs just before the Response is sent, with the request's handle and caller.
    std::function<void(const QString &handle, const QString &client)> beforeAnswer;

    QList<Request> requests;
    QStringList files;  // every file handed out, in order
    QStringList closed; // request handles the caller asked to close

public slots:
    QDBusObjectPath Screenshot(const QString &parent_window, const QVariantMap &options,
                               const QDBusMessage &message);

private:
    void respond(const QString &handle, const QString &client);
    QString writePicture();

    QDBusConnection m_bus;
    bool m_serving = false;
    QTemporaryDir m_dir;
    qint64 m_encodedKey = 0;
    QByteArray m_encoded;
};
