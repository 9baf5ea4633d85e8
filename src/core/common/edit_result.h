#pragma once
// What an edit operation on the project did. The operations the panes call
// take the project lock only if it is free at that moment: a worker that
// holds it may be waiting for the window thread, so waiting there could
// hang the program. Such an edit answers Busy and changes nothing; the
// caller tells the user (msg::ProjectBusy) and may try again.

namespace korvex {

class EditResult {
public:
    enum Kind { Changed, Unchanged, Busy };

    constexpr EditResult(Kind kind) : kind_(kind) {}
    static constexpr EditResult Of(bool changed) { return changed ? Changed : Unchanged; }

    constexpr Kind kind() const { return kind_; }
    constexpr bool changed() const { return kind_ == Changed; }
    constexpr bool busy() const { return kind_ == Busy; }
    // True when something changed (and the change was announced).
    constexpr explicit operator bool() const { return changed(); }
    constexpr bool operator==(const EditResult&) const = default;

private:
    Kind kind_;
};

}  // namespace korvex
