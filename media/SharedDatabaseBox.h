#pragma once
#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

// The strip of the settings page where the operator names the shared winners database: a PostgreSQL
// connection URI, or nothing for the local file "Winrecord.edb". The URI is kept without its password
// (libpq takes that from ~/.pgpass or PGPASSWORD); one typed with a password is stripped of it at once.
// A URI given by PRIZEDRAW_WINNERS_DB is shown and cannot be changed here.
class SharedDatabaseBox : public QFrame
{
    Q_OBJECT
public:
    explicit SharedDatabaseBox(QWidget *parent = nullptr);

    // The URI in force (shown without its password); fixed when it comes from the environment.
    void setUri(const QString &uri, bool fromEnvironment);
    QString uri() const;
    // What the console found: connected, cannot connect (with the reason), or the local file.
    // details: the server's own words, shown on hover.
    void setState(const QString &text, bool good, const QString &details = QString());
    void setLanguage(int language);

    QLineEdit *uriEdit() const { return m_edit; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *stateLabel() const { return m_state; }
    // "⚠ 未验证服务器身份": the URI lets a password go to a server libpq has not authenticated.
    QLabel *warningLabel() const { return m_warning; }

signals:
    // The operator saved a URI (without its password), or an empty text for the local file.
    void uriChosen(const QString &uri);

private:
    void save();
    void showWarning();

    QLabel *m_caption;
    QLineEdit *m_edit;
    QPushButton *m_save;
    QLabel *m_state;
    QLabel *m_warning;
    bool m_fromEnvironment = false;
    int m_language = 1;
};
