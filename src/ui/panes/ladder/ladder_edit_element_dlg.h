#pragma once
// "Edit - Element": the kind and reference of a contact or coil, and the
// comment of that reference. Returns values only; the ladder view places them.

#include <QDialog>
#include <optional>
#include <string>

#include "core/ladder/model.h"

class QComboBox;
class QLineEdit;
class CSpecialEdit;

class CLadderCodeEditElementDlg : public QDialog {
    Q_OBJECT
public:
    // `kind`: ElementKind 1..7. With `propose` and an empty reference the
    // field starts with the next free reference of the kind, selected so
    // that typing replaces it; it follows the kind until the user edits it.
    CLadderCodeEditElementDlg(int kind, const std::u16string& reference, QWidget* parent, bool propose = false);

    // The list shows the kinds in the order of the toolbar: contacts, coil,
    // set, reset, then the pulse coils.
    static int PositionOfKind(int kind);      // -1 for a kind outside 1..7
    static int KindOfPosition(int position);  // 0 for a position outside 0..6

    int Kind() const;
    std::u16string Reference() const;
    bool ReferenceValid() const;

public slots:
    // An invalid reference keeps the dialog open and only moves the focus on.
    void accept() override;
    void setVisible(bool visible) override;

private:
    void Recheck();
    // Puts the next free reference of the current kind into the field while
    // the field holds the previous proposal (or nothing yet).
    void Propose();
    void ShowCanonicalReference();
    std::optional<korvex::Reference> Parsed() const;

    korvex::ReferenceRanges ranges_;
    QComboBox* kind_;
    CSpecialEdit* reference_;
    QLineEdit* comment_;
    // The reference whose comment the comment field shows (empty: none), so
    // that a change which keeps the same reference keeps what was typed.
    std::u16string commentOwner_;
    // The reference the dialog proposed, while the field still shows it.
    std::optional<QString> proposal_;
};

// Shows the dialog for a kind 1..7 and a reference text; on OK returns true
// with both replaced. Any other kind returns false without showing anything.
// An empty reference is a new element: the dialog proposes the next free one.
bool EditElementDialog(QWidget* parent, int& kind, std::u16string& reference);
