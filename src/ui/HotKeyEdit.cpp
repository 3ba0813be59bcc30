#include "ui/HotKeyEdit.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_unknown;
}

// Keys that keep their meaning in a dialog when pressed without Ctrl or Alt.
bool isDialogKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || key == Qt::Key_Return
           || key == Qt::Key_Enter;
}

} // namespace

HotKeyEdit::HotKeyEdit(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    // Read-only fields still take the focus and the keys.
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void HotKeyEdit::setKey(QKeyCombination key)
{
    m_key = key;
    setText(key == QKeyCombination() ? QString() : QKeySequence(key).toString(QKeySequence::NativeText));
}

bool HotKeyEdit::event(QEvent *e)
{
    // Ctrl+key and Alt+key must reach the field instead of the window's
    // shortcuts while it has the focus.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (!(isDialogKey(k->key()) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void HotKeyEdit::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (isModifierKey(key)) {
        e->accept();
        return;
    }
    if (isDialogKey(key) && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        e->ignore(); // focus moves, the dialog closes or takes its default button
        return;
    }
    e->accept();
    // Shift+Tab arrives as Backtab; as a hot key it is Shift and Tab.
    const Qt::Key k = key == Qt::Key_Backtab ? Qt::Key_Tab : Qt::Key(key);
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier)))
        mods |= Qt::ControlModifier;
    const QKeyCombination combination(mods, k);
    if (m_accepts && !m_accepts(combination)) {
        emit refused(combination, {});
        return;
    }
    if (m_usedBy) {
        if (const QString command = m_usedBy(combination); !command.isEmpty()) {
            emit refused(combination, command);
            return;
        }
    }
    m_edited = true;
    setKey(combination);
    emit keyChanged(combination);
}
