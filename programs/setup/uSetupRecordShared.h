// What the recording pages of the AXO880 set-up window and the internal set-up window do alike:
// choosing a combo item safely, the rate edits' checks, the push-button start and the group limit
// boxes that only lead to the limits page.
#pragma once

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;

namespace axo {
class TValidateEdit;
}

namespace axo::setup {

// Item index, or item 0 when the index is negative or past the last item.
void SetComboIndexSafe(QComboBox* combo, int index);

// An integer text from 0 to 12 (hours of a rate).
void vedHValidInput(TValidateEdit& sender, std::string& text, bool& change, bool& valid);
// An integer text from 0 to 59 (minutes and seconds of a rate).
void vedMSValidInput(TValidateEdit& sender, std::string& text, bool& change, bool& valid);

// The push-button start: the page's own hook first, then start mode 2.
void rbnRecStart2Click(const std::function<void()>& hook, const std::function<void(int)>& setStartMode);

// A group limit box keeps its state (silently back to before the click) and opens the limits page.
void chkLimitClick(QCheckBox* box, const std::function<void()>& showLimitsPage);

}  // namespace axo::setup
