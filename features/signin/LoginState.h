/*
 * Exposes the sign-in form to QML as writable fields plus read-only values worked out from them. A
 * change to the phone, code, agreement, countdown or sending flag is passed on as formChanged,
 * which makes bindings on the button properties read their getters again. The actions return
 * without waiting; private coroutines carry the requests and write results back through the
 * setters.
 */
#pragma once

#include <PageState.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Clock;

// State of the sign-in page: the typed fields, the SMS-code countdown and the
// rules that enable the page's two buttons.
class LoginState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString invite READ invite WRITE setInvite NOTIFY inviteChanged)
    Q_PROPERTY(bool agreed MEMBER m_agreed NOTIFY agreedChanged)
    Q_PROPERTY(int counting READ counting NOTIFY countingChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(bool phoneValid READ phoneValid NOTIFY phoneChanged)
    Q_PROPERTY(QString codeButtonText READ codeButtonText NOTIFY countingChanged)
    Q_PROPERTY(bool codeButtonHighlighted READ codeButtonHighlighted NOTIFY formChanged)
    Q_PROPERTY(bool codeButtonEnabled READ codeButtonEnabled NOTIFY formChanged)
    Q_PROPERTY(bool signInEnabled READ signInEnabled NOTIFY formChanged)
    Q_PROPERTY(bool signInLoading READ signInLoading NOTIFY busyChanged)
    Q_PROPERTY(bool agreementHintVisible READ agreementHintVisible NOTIFY formChanged)
    Q_PROPERTY(QString demoNotice READ demoNotice CONSTANT)
public:
    explicit LoginState(QObject *parent = nullptr);

    QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    QString code() const { return m_code; }
    void setCode(const QString &code);
    QString invite() const { return m_invite; }
    // Keeps the first 16 characters.
    void setInvite(const QString &invite);
    bool agreed() const { return m_agreed; }
    // Seconds until a code can be requested again; 0 when no countdown runs.
    int counting() const { return m_counting; }
    // True from sendCode() until its request ends, independently of the countdown.
    bool sending() const { return m_sending; }

    bool phoneValid() const;
    QString codeButtonText() const;
    bool codeButtonHighlighted() const;
    bool codeButtonEnabled() const;
    bool signInEnabled() const;
    bool signInLoading() const;
    bool agreementHintVisible() const;
    // Empty when the build has no demo account.
    QString demoNotice() const;

    // QML can also write `agreed` directly, because the property is bound to the member;
    // agreedChanged is emitted on a change either way.
    Q_INVOKABLE void toggleAgreed() { change(m_agreed, !m_agreed, &LoginState::agreedChanged); }
    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void signIn();

    // The clock of the countdown (tests move a manual one by hand).
    void setClock(Clock *clock) { m_clock = clock; }

    static QString demoPhone();
    static QString demoCode();

signals:
    void phoneChanged();
    void codeChanged();
    // Can fire with the stored invite unchanged, to make a field holding too much text read it
    // again.
    void inviteChanged();
    void agreedChanged();
    void countingChanged();
    void sendingChanged();
    // Shared notifier of the button and hint properties. A new field that enters one of their
    // rules must be connected to it in the constructor.
    void formChanged();

private:
    QCoro::Task<> requestCode(QString phone);
    void scheduleTick();
    QCoro::Task<> runLogin(QString phone, QString code, QString invite);
    void setCounting(int counting);
    void setSending(bool sending);

    QString m_phone;
    QString m_code;
    QString m_invite;
    bool m_agreed = false;
    int m_counting = 0;
    bool m_sending = false;
    // Has no default here, so a constructor has to set it. Each tick reads it again, so it must
    // stay valid while a countdown runs.
    Clock *m_clock;
};
