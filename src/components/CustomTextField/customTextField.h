#pragma once

#include "core/observable.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

namespace korvane {

// The text a phone field keeps: everything typed up to and including the `maxDigits`-th
// digit; later digits are dropped, blanks and other signs are not counted.
QString clipToDigitCount(const QString &text, int maxDigits);

// The labelled single-line field of the sign-in pages: label above, a rounded field below.
class CustomTextField : public QWidget
{
    Q_OBJECT
public:
    enum class Keyboard { Text, Email, Phone };
    // SignIn: card-coloured and at most 357 wide, centred. Reset: page-coloured, full width.
    enum class Look { SignIn, Reset };

    static constexpr int kMaxWidth = 357;

    struct Options
    {
        QString name; // objectName of the field; the wrapper gets name + "Field"
        QString label;
        QString hint;
        std::optional<int> maxLength{};
        std::optional<int> maxDigits{}; // counts digits only (phone numbers typed with blanks)
        Keyboard keyboard = Keyboard::Text;
        bool obscureText = false;
        QStringList autofillHints{};
        Look look = Look::SignIn;
    };

    explicit CustomTextField(Options options, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    const QStringList &autofillHints() const { return m_autofillHints; }

    // As wide as allowed: the sign-in look asks for its full 357 px and takes less when squeezed.
    QSize sizeHint() const override;

    // Two-way binding: typing writes the field, a change of the field shows in the edit.
    void bind(Observable<QString> &field);

Q_SIGNALS:
    // Enter in the field; what it does (move on or submit) is the owner's choice.
    void submitted(const QString &text);

private:
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QStringList m_autofillHints;
    Look m_look;
};

} // namespace korvane
