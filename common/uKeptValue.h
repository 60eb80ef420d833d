// A value read from a device that its control may not show as it is, written back as read until the
// user acts on the control; and the user's own actions on the controls, which the window's own
// changes of their state are not.
#pragma once

#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace axo {

// An item chosen, also the one the combo shows already.
void OnUserAction(QComboBox* control, std::function<void()> action);
// A text typed, also the one the edit shows already.
void OnUserAction(QLineEdit* control, std::function<void()> action);
// A click on a box or a radio button: each tick and each untick.
void OnUserAction(QAbstractButton* control, std::function<void()> action);

// While the user has not acted on its controls and they are in the state they were shown in, the
// window writes the value as read; else what the controls give. It stays where it was made (a
// member of its page): its controls call back to it.
template <class T, class TState = int>
class TKeptValue {
public:
    TKeptValue() = default;
    TKeptValue(const TKeptValue&) = delete;
    TKeptValue& operator=(const TKeptValue&) = delete;

    // Once, when the page builds its controls: from the user's first action on any of them the
    // value is no longer kept, even when the action ends in the state shown.
    template <class... TControl>
    void ForgetOnUserAction(TControl*... controls)
    {
        (OnUserAction(controls, [this] { Forget(); }), ...);
    }

    void Keep(T read, TState shownState)
    {
        read_ = std::move(read);
        shown_ = std::move(shownState);
    }
    void Forget() { shown_.reset(); }
    bool Applies(const TState& state) const { return shown_ && *shown_ == state; }
    const T& Read() const { return read_; }
    T Or(const TState& state, T fromControl) const { return Applies(state) ? read_ : fromControl; }

private:
    T read_{};
    std::optional<TState> shown_;
};

}  // namespace axo
