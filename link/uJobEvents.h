// Event codes of the WM_USER message that every job thread of the suite posts to its window.
#pragma once

namespace axo {

enum TJobEvent : int {
    evJobStarted = 0,     // job code
    evJobDone = 1,        // job code
    evJobError = 2,       // EAxo code, 0 for any other exception
    evProgress = 11,      // percent
    evBaudRate = 20,      // bits per second
    evSerialNumber = 31,  // serial number of the connected logger
    evWriteBegins = 40,   // job code: the job's first write request goes out now
};

}  // namespace axo
