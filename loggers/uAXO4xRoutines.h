// The routines that the AXO40 and AXO42 model modules both offer for their own record. Included
// inside the family's namespace right after its TAXO (and deliberately without an include guard:
// the two families each include it once, into their own namespace).

using TAXOList = TRecordList<TAXO>;
// The program-wide list, empty at start.
TAXOList& AXOList();

bool IsKnownModule(uint16_t deviceClass, uint16_t structure);
bool HasRecordInput(const TAXO& rec);
std::string ChannelName(const TAXO& rec, int type);
std::string ChannelUnit(const TAXO& rec, int type);
bool InRange(const TAXO& rec, int type, float value);
// An acceleration sample word as its value and calibration set.
TAccWord DecodeAccWord(uint16_t word);
// Never undefined: a fault or NaN gives 0, everything beyond the word is clamped to -32000..32000.
int16_t PhysToRaw(const TAXO& rec, int type, float value);
// Configuration values such as limits.
float RawToPhys(const TAXO& rec, int type, int16_t raw);
// Sample words of memory pages and live values.
float DecodeRaw(const TAXO& rec, int type, int16_t word);
float ChannelValue(const TAXO& rec, int channel);
std::string FormatValue(const TAXO& rec, int type, float value);
// ChannelPresent from the answers of the two presence requests (0xFF: not fitted).
void ApplyPresence(TAXO& rec, const std::array<uint8_t, 5>& first, const std::array<uint8_t, 5>& second);
// Chooses "g" or "G" from the user-interface language; called once after it was set.
void ApplyLanguageToUnits();

static_assert(Axo4xRecord<TAXO>, "the record and the routines above make up an AXO4x family");
