#pragma once
// "Select Module": a module of the catalogue chosen by its group and name,
// with its description and its I/O counts.

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QTreeWidget;

class CUserMapSelectModuleDlg : public QDialog {
    Q_OBJECT
public:
    // Opens with the group and name of `moduleId` selected (a valid catalogue ID).
    CUserMapSelectModuleDlg(int moduleId, QWidget* owner);

    // The chosen module's ID; -1 when no module is chosen.
    int ModuleId() const;
    QComboBox* TypeBox() const { return type_; }
    QComboBox* NameBox() const { return name_; }
    // The value column of the four rows, as shown.
    QStringList Values() const;

    // The chosen ID on OK; nullopt on Cancel or when `moduleId` is not in the catalogue.
    static std::optional<int> Ask(int moduleId, QWidget* owner);

private:
    QComboBox* type_;
    QComboBox* name_;
    QLabel* description_;
    QTreeWidget* list_;

    void FillNames(int selectId);
    void ShowModule();
};
