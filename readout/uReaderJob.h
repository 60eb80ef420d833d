// The jobs of the read-out thread, by the codes it keeps and posts: the information of the logger
// and its recordings first, then the data of the recordings chosen.
#pragma once

namespace axo {

enum class TReaderJob : int { jobReadInfo = 1, jobReadData = 2 };

}  // namespace axo
