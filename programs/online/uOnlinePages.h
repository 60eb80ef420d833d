// The pages of the viewer's notebook, in the notebook's order.
#pragma once

namespace axo::online {

enum TOnlinePage : int { pgSearch = 0, pgOnline = 1, pgSave = 2, pgCfg = 3, pgMonitor = 4 };

}  // namespace axo::online
