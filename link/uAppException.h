// The application's exception handler that every window's handlers pass through: a device error
// shows the program's text of its code, except the codes the program keeps silent (a cancel); any
// other exception shows its message.
#pragma once

#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace axo {

class TAppException {
public:
    using TErrorText = std::function<std::string(int code)>;

    TAppException(TErrorText errorText, std::initializer_list<int> silentCodes);

    void Handle(std::exception_ptr error) const;
    // Runs a handler; what escapes it goes to Handle.
    template <class F>
    void Guard(F&& handler) const
    {
        try {
            handler();
        } catch (...) {
            Handle(std::current_exception());
        }
    }

private:
    TErrorText errorText_;
    std::vector<int> silent_;
};

}  // namespace axo
