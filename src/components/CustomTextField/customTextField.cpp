/*
 * Builds a labelled line edit and links it to an observable string. Typed and pasted input passes
 * the optional length and digit limits inside the line edit first, so text(), submitted() and a
 * bound field receive the cut text. For the sign-in look the constructor caps the width and
 * sizeHint() asks for that same width, so a layout gives it in full where there is room.
 */
#include "components/CustomTextField/customTextField.h"

#include "components/textComponent/signInTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <QVBoxLayout>

namespace korvane {

// Digits past the limit are skipped, but other characters after it are still kept. With maxDigits
// 3, "12 34 5" becomes "12 3 ": the 4 and the 5 go, both blanks stay.
QString clipToDigitCount(const QString &text, int maxDigits)
{
    int digits = 0;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.isDigit()) {
            if (digits == maxDigits)
                continue;
            ++digits;
        }
        kept.append(c);
    }
    return kept;
}

namespace {

// Cuts typed or pasted text after the last allowed digit instead of refusing the whole edit.
class DigitCountValidator final : public QValidator
{
public:
    DigitCountValidator(int maxDigits, QObject *parent) : QValidator(parent), m_maxDigits(maxDigits) {}

    State validate(QString &input, int &pos) const override
    {
        const QString clipped = clipToDigitCount(input, m_maxDigits);
        if (clipped != input) {
            input = clipped;
            // The cursor may stand past the end of the shortened text.
            pos = std::min(pos, int(input.size()));
        }
        // Acceptable even after a cut: with a validator set, QLineEdit emits returnPressed only
        // for acceptable text, and submitted() depends on that signal.
        return Acceptable;
    }

private:
    int m_maxDigits;
};

} // namespace

CustomTextField::CustomTextField(Options options, QWidget *parent)
    : QWidget(parent), m_autofillHints(options.autofillHints), m_look(options.look)
{
    setObjectName(options.name + QStringLiteral("Field"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_label = new QLabel(options.label, this);
    m_label->setObjectName(options.name + QStringLiteral("Label"));
    m_label->setFont(signInFont(12, QFont::Medium));
    setTextTone(m_label, TextTone::Secondary);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(options.name);
    m_edit->setProperty("fieldStyle",
                        options.look == Look::SignIn ? QStringLiteral("signIn") : QStringLiteral("reset"));
    m_edit->setFont(signInFont(13, QFont::Normal));
    m_edit->setPlaceholderText(options.hint);
    m_edit->setClearButtonEnabled(false);
    if (options.maxLength)
        m_edit->setMaxLength(*options.maxLength);
    if (options.maxDigits)
        m_edit->setValidator(new DigitCountValidator(*options.maxDigits, m_edit));
    if (options.obscureText)
        m_edit->setEchoMode(QLineEdit::Password);
    switch (options.keyboard) {
    case Keyboard::Text:
        break;
    case Keyboard::Email:
        m_edit->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
        break;
    case Keyboard::Phone:
        m_edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        break;
    }
    // Comes after the switch because setInputMethodHints replaces the whole set; the OR keeps the
    // hints chosen for the keyboard.
    if (options.obscureText)
        m_edit->setInputMethodHints(m_edit->inputMethodHints() | Qt::ImhHiddenText | Qt::ImhSensitiveData
                                    | Qt::ImhNoPredictiveText);
    m_label->setBuddy(m_edit);
    setFocusProxy(m_edit);

    column->addWidget(m_label);
    column->addWidget(m_edit);
    if (options.look == Look::SignIn)
        setMaximumWidth(kMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(m_edit, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(m_edit->text()); });
}

QSize CustomTextField::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (m_look == Look::SignIn)
        hint.setWidth(kMaxWidth);
    return hint;
}

QString CustomTextField::text() const { return m_edit->text(); }

void CustomTextField::bind(Observable<QString> &field)
{
    // Set before the connections exist, so loading the first value is not written back to the
    // field.
    m_edit->setText(field.get());
    // textChanged, not textEdited: a validator's cut and a paste both reach the field.
    connect(m_edit, &QLineEdit::textChanged, &field, [&field](const QString &text) { field.set(text); });
    // The comparison ends the round trip started by typing and spares a setText that would move
    // the cursor to the end. Each connection has the other object as its context, so both end when
    // either side is destroyed.
    connect(&field, &ObservableBase::changed, m_edit, [edit = m_edit, &field] {
        if (edit->text() != field.get())
            edit->setText(field.get());
    });
}

} // namespace korvane
