/*
 * Checks the German user texts for job failure codes. It covers the plain table and the AXO7
 * table, and the generic "Exception N" fallback that repeats the failure's message. It covers the
 * port line appended after a code's text for port-open and port-I/O failures. It also covers the
 * code and message carried by EAxo.
 */
#include "link/uExceptions1V0.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace axo;

// Codes with their own text ignore the message. Codes without one (3, 21, 50 and 99 here) fall
// back to "Es ist die Exception N aufgetreten !", then "\n\r" and the failure's message.
TEST(DeviceErrors, ErrorTextTable)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {2, "Kann seriellen Port nicht öffnen !"},
        {3, "Es ist die Exception 3 aufgetreten !\n\rReadFile"},
        {4, "Unbekannter Befehl"},
        {5, "Fehler beim Lesen/Schreiben des seriellen Ports !"},
        {7, "Die Datenaufzeichnung ist aktiv !\n\rBitte stoppen Sie zuerst die Datenaufzeichnung !"},
        {14, "Der AXO meldet eine Exception !"},
        {20, "Keine Records vorhanden !"},
        {21, "Es ist die Exception 21 aufgetreten !\n\rReadFile"},
        {30, "Unbekannte Modulversion !\n\rBitte installieren Sie die aktuelle AXO-Software."},
        {41, "Fehler beim Formatieren !"},
        {42, "Der angeschlossene AXO besitzt eine andere Serienummer !\n\rBitte lesen Sie den AXO neu ein !"},
        {43, "Der angeschlossene AXO besitzt eine andere Struktur !\n\rBitte lesen Sie den AXO neu ein !"},
        {50, "Es ist die Exception 50 aufgetreten !\n\rReadFile"},
        {99, "Es ist die Exception 99 aufgetreten !\n\rReadFile"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText(TJobFailure(c.code, "ReadFile")), c.text) << c.code;
}

// The line a failure adds after its code's text: the port that would not open or failed on the
// line, with the system's reason, or with the port function that failed where the port gave none.
TEST(DeviceErrors, ThePortLineOfAFailure)
{
    const std::string eio = std::strerror(EIO);
    const std::string enoent = std::strerror(ENOENT);
    const struct {
        int code;
        const char* message;
        const char* port;
        int error;
        std::string line;
    } cases[] = {
        {5, "ReadFile", "/dev/ttyUSB0", 0, "/dev/ttyUSB0: ReadFile"},
        {5, "WriteFile <> 8", "/dev/ttyUSB0", 0, "/dev/ttyUSB0: WriteFile <> 8"},
        {5, "", "/dev/ttyUSB0", 0, "/dev/ttyUSB0"},
        {5, "ReadFile", "/dev/ttyUSB0", EIO, "/dev/ttyUSB0: " + eio},
        {5, "ReadFile", "", 0, ""},
        {2, "", "/dev/ttyUSB0", ENOENT, "/dev/ttyUSB0: " + enoent},
        {2, "", "", 0, ""},
        {14, "ReadFile", "/dev/ttyUSB0", EIO, ""},
        {99, "ReadFile", "/dev/ttyUSB0", EIO, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.message + " " + c.port);
        // The failure carries a port path and an errno, with the last member of TPortFailure left
        // empty.
        const TJobFailure failure(c.code, c.message, TPortFailure{c.port, c.error, {}});
        // Only codes 5 and 2 get a line. With a nonzero errno the line is "port: strerror".
        // Without one it is "port: message", or just the port when the message is empty. An empty
        // port gives no line. Codes 14 and 99 get none even with a port and an errno.
        EXPECT_EQ(PortLineOf(failure, "%s"), c.line);
        // The code's text without a port, then the line.
        const std::string after = c.line.empty() ? "" : "\n\r" + c.line;
        EXPECT_EQ(ErrorText(failure), ErrorText(TJobFailure(c.code, c.message)) + after);
        EXPECT_EQ(Axo7ErrorText(failure), Axo7ErrorText(TJobFailure(c.code, c.message)) + after);
    }
}

// The AXO7 table gives some codes other texts than ErrorText, as 3, 7 and 14 show.
TEST(DeviceErrors, Axo7ErrorTextTable)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {3, "Abbruch durch Anwender"},
        {7, "Record ist aktiv !\n\rBitte zuerst den Record beenden."},
        {14, "Der AXO meldet eine unbekannte Exception !"},
        {21, "Datei \"\"%s\"\" kann nicht erstellt werden !"},  // the placeholder stays
        {32, "Es kann kein AXO Ventiltester detektiert werden !"},
        {41, "Es ist die Exception 41 aufgetreten !\n\r7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Axo7ErrorText(TJobFailure(c.code, "7")), c.text) << c.code;
}

TEST(DeviceErrors, ExceptionTextAndConstructors)
{
    // The generic text uses code 0 and puts an empty line between it and the given text, hence
    // "\n\r\n\r".
    EXPECT_EQ(ExceptionText("Access violation"), "Es ist die Exception 0 aufgetreten !\n\r\n\rAccess violation");
    // A code without a message gives an empty what().
    EXPECT_STREQ(EAxo(5).what(), "");
    const EAxo e(5, "PurgeComm");
    EXPECT_EQ(e.Code, 5);
    EXPECT_STREQ(e.what(), "PurgeComm");
    // CreateNum turns the number into decimal text as the message, so 7 becomes "7".
    const EAxo n = EAxo::CreateNum(14, 7);
    EXPECT_EQ(n.Code, 14);
    EXPECT_STREQ(n.what(), "7");
}
