#pragma once

#include <QKeyCombination>
#include <QLineEdit>

#include <functional>

// A field that takes a key combination as the user presses it. A key
// pressed alone or with Shift only is taken with Ctrl, so the result is
// always a key that does not type into the program's edits. Tab, Shift+Tab,
// Escape and Enter pressed alone keep their dialog meaning.
//
// A key that `usedBy` names a command for is refused: the field keeps its
// key and emits refused() with that command's name.
class HotKeyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit HotKeyEdit(QWidget *parent = nullptr);

    QKeyCombination key() const { return m_key; }
    // Shows a key without asking whether it is free.
    void setKey(QKeyCombination key);
    // The command that answers to a key already, or empty when it is free.
    void setUsedBy(std::function<QString(QKeyCombination)> usedBy) { m_usedBy = std::move(usedBy); }
    // Whether a key can be kept at all; a key it refuses is refused with
    // an empty command name.
    void setAccepts(std::function<bool(QKeyCombination)> accepts) { m_accepts = std::move(accepts); }
    // True once the user gave the field a key of their own.
    bool isEdited() const { return m_edited; }
    void setEdited(bool edited) { m_edited = edited; }

signals:
    void keyChanged(QKeyCombination key);
    void refused(QKeyCombination key, const QString &command);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QKeyCombination m_key;
    std::function<QString(QKeyCombination)> m_usedBy;
    std::function<bool(QKeyCombination)> m_accepts;
    bool m_edited = false;
};
