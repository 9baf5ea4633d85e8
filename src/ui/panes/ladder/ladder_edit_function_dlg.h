#pragma once
// "Edit - Function": a function block from the catalogue, its pulse option,
// its parameters and the comments of the references they name. Returns
// values only; the ladder view places them.

#include <QDialog>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/ladder/function_catalogue.h"
#include "core/ladder/model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CLadderEditFunctionDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNodeRows = 3;

    // `code` must have a catalogue entry (EditFunctionDialog checks).
    CLadderEditFunctionDlg(int code, bool pulse, const std::vector<std::u16string>& params, QWidget* parent);

    // The chosen function, or nullptr while the typed name names none.
    const korvex::FunctionDefinition* Chosen() const { return chosen_; }
    bool Pulse() const;
    // One text per node of the chosen function; empty for nodes that take no value.
    std::vector<std::u16string> Parameters() const;
    bool NodeVisible(int node) const;
    // A hidden node counts as valid.
    bool ParameterValid(int node) const;

public slots:
    // A missing function or an invalid parameter keeps the dialog open and
    // only moves the focus on.
    void accept() override;
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Parsed {
        korvex::ReferenceKind kind;
        uint32_t value;
    };
    std::optional<Parsed> Parse(int node) const;
    void FillFunctions(int group);
    void ChooseGroup(int group);
    void ChooseFunction(const korvex::FunctionDefinition* def);
    void OnFunctionTyped(const QString& text);
    void Recheck(int node);
    void ShowCanonical(int node);
    int NodeOf(const QObject* edit) const;

    korvex::ReferenceRanges ranges_;
    const korvex::FunctionDefinition* chosen_ = nullptr;
    bool filling_ = false;
    QCheckBox* pulse_;
    QComboBox* group_;
    QComboBox* function_;
    QLabel* description_;
    QLabel* allowed_;
    std::array<QLabel*, kNodeRows> labels_{};
    std::array<QLineEdit*, kNodeRows> params_{};
    std::array<QLineEdit*, kNodeRows> comments_{};
    // The reference whose comment each comment field shows (empty: none).
    std::array<std::u16string, kNodeRows> commentOwners_;
};

// Shows the dialog for a function code of the catalogue; on OK returns true
// with the code, the pulse option and the parameter texts (resized to the
// function's node count) replaced. A code missing from the catalogue returns
// false without showing anything.
bool EditFunctionDialog(QWidget* parent, int& code, bool& pulse, std::vector<std::u16string>& params);
