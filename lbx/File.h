// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tazek::Lbx {

class Content;

// The game's 418 archives, in the byte order of their base names.
// clang-format off
#define TAZEK_LBX_FILES(X) \
    X(AMEBAFIN) X(ANATKFIN) X(ANTARMSG) X(ANTAROOM) X(ANWINFIN) X(APP_PICS) X(BEAMS) X(BILLTEX2) \
    X(BILLTEXT) X(BLDG0) X(BLDG1) X(BLDG2) X(BLDG3) X(BLDG4) X(BLDG5) X(BUFFER0) \
    X(CMBTFGTR) X(CMBTMISL) X(CMBTPLNT) X(CMBTSFX) X(CMBTSHP) X(COLBLDG) X(COLGCBT) X(COLONY) \
    X(COLONY2) X(COLPUPS) X(COLPUSP) X(COLREFIT) X(COLROADS) X(COLSUM) X(COLSYSDI) X(COLVEGGI) \
    X(COMBAT) X(CONFIRM) X(COUNCIL) X(COUNCMSG) X(CREDITS) X(CUSTMSTR) X(DESIGN) X(DIMTVFIN) \
    X(DIPLOMAT) X(DIPLOMSE) X(DIPLOMSF) X(DIPLOMSG) X(DIPLOMSI) X(DIPLOMSS) X(DIPSTARS) X(ENGMSG) \
    X(ESTRFREN) X(ESTRGERM) X(ESTRINGS) X(ESTRITAL) X(ESTRPOLI) X(ESTRSPAN) X(EVENTMSE) X(EVENTMSF) \
    X(EVENTMSG) X(EVENTMSI) X(EVENTMSS) X(EVENTS) X(FILEDATA) X(FIREPTS) X(FLEET) X(FLTICONS) \
    X(FONTS) X(FONTSF) X(FONTSG) X(FONTSI) X(FONTSS) X(FRECRDTS) X(FRESKLLS) X(FRETECD) \
    X(FRE_HELP) X(GAME) X(GENWINFN) X(GERCRDTS) X(GERSKLLS) X(GERTECD) X(GER_HELP) X(GSTAR) \
    X(HELP) X(HERODATA) X(HERODATF) X(HERODATG) X(HERODATI) X(HERODATS) X(HESTRNGS) X(HFSTRNGS) \
    X(HGSTRNGS) X(HISTRNGS) X(HSSTRNGS) X(IFONTS) X(INBOX) X(INFO) X(INSTALL) X(INTRO) \
    X(ITACRDTS) X(ITASKLLS) X(ITATECD) X(ITA_HELP) X(JIMTEXT) X(JIMTEXT2) X(KENTEXT) X(KENTEXT1) \
    X(LOADSAVE) X(LOGO) X(LOSERFIN) X(MAINFREN) X(MAINGERM) X(MAINITAL) X(MAINMENU) X(MAINPUPS) \
    X(MAINSPAN) X(MAINTEXT) X(MONSTER) X(MSGENG) X(MULTIGM) X(NDATA) X(NEWGAME) X(NEXTPLYR) \
    X(OCPOL) X(OFFICER) X(ORIONFIN) X(PATCH13) X(PLANETS) X(PLAYSPEC) X(PLNTDFIN) X(PLNTSUM) \
    X(RACEICON) X(RACENAME) X(RACEOPT) X(RACERPRT) X(RACES) X(RACESEL) X(RACESTUF) X(REFITPUP) \
    X(RSTRING0) X(RSTRING1) X(RSTRING2) X(RSTRING3) X(RSTRING4) X(RSTRINGS) X(SCIENCE) X(SCORE) \
    X(SHIPNAME) X(SHIPS) X(SIMTEX) X(SKILDESC) X(SOUND) X(SPACRDTS) X(SPASKLLS) X(SPATECD) \
    X(SPA_HELP) X(SPHERSFX) X(SR_R0_SC) X(SR_R0_SP) X(SR_R0_TR) X(SR_R1_SC) X(SR_R1_SP) X(SR_R1_TR) \
    X(SR_R2_SC) X(SR_R2_SP) X(SR_R2_TR) X(SR_R3_SC) X(SR_R3_SP) X(SR_R3_TR) X(SR_R4_SC) X(SR_R4_SP) \
    X(SR_R4_TR) X(SR_R5_SC) X(SR_R5_SP) X(SR_R5_TR) X(SR_R6_SC) X(SR_R6_SP) X(SR_R6_TR) X(SR_R7_SC) \
    X(SR_R7_SP) X(SR_R7_TR) X(SR_R8_SC) X(SR_R8_SP) X(SR_R8_TR) X(SR_R9_SC) X(SR_R9_SP) X(SR_R9_TR) \
    X(SR_RA_SC) X(SR_RA_SP) X(SR_RA_TR) X(SR_RB_SC) X(SR_RB_SP) X(SR_RB_TR) X(SR_RC_SC) X(SR_RC_SP) \
    X(SR_RC_TR) X(STARBG) X(STARNAME) X(STREAM) X(STREAMHD) X(SYSDISP) X(TANM_001) X(TANM_002) \
    X(TANM_003) X(TANM_004) X(TANM_005) X(TANM_006) X(TANM_007) X(TANM_008) X(TANM_009) X(TANM_010) \
    X(TANM_011) X(TANM_012) X(TANM_013) X(TANM_014) X(TANM_015) X(TANM_016) X(TANM_017) X(TANM_018) \
    X(TANM_019) X(TANM_020) X(TANM_021) X(TANM_022) X(TANM_023) X(TANM_024) X(TANM_025) X(TANM_026) \
    X(TANM_027) X(TANM_028) X(TANM_029) X(TANM_030) X(TANM_031) X(TANM_032) X(TANM_033) X(TANM_034) \
    X(TANM_035) X(TANM_036) X(TANM_037) X(TANM_038) X(TANM_039) X(TANM_040) X(TANM_041) X(TANM_042) \
    X(TANM_043) X(TANM_044) X(TANM_045) X(TANM_046) X(TANM_047) X(TANM_048) X(TANM_049) X(TANM_050) \
    X(TANM_051) X(TANM_052) X(TANM_053) X(TANM_054) X(TANM_055) X(TANM_056) X(TANM_057) X(TANM_058) \
    X(TANM_059) X(TANM_060) X(TANM_061) X(TANM_062) X(TANM_063) X(TANM_064) X(TANM_065) X(TANM_066) \
    X(TANM_067) X(TANM_068) X(TANM_069) X(TANM_070) X(TANM_071) X(TANM_072) X(TANM_073) X(TANM_074) \
    X(TANM_075) X(TANM_076) X(TANM_077) X(TANM_078) X(TANM_079) X(TANM_080) X(TANM_081) X(TANM_082) \
    X(TANM_083) X(TANM_084) X(TANM_085) X(TANM_086) X(TANM_087) X(TANM_088) X(TANM_089) X(TANM_090) \
    X(TANM_091) X(TANM_092) X(TANM_093) X(TANM_094) X(TANM_095) X(TANM_096) X(TANM_097) X(TANM_098) \
    X(TANM_099) X(TANM_100) X(TANM_101) X(TANM_102) X(TANM_103) X(TANM_104) X(TANM_105) X(TANM_106) \
    X(TANM_107) X(TANM_108) X(TANM_109) X(TANM_110) X(TANM_111) X(TANM_112) X(TANM_113) X(TANM_114) \
    X(TANM_115) X(TANM_116) X(TANM_117) X(TANM_118) X(TANM_119) X(TANM_120) X(TANM_121) X(TANM_122) \
    X(TANM_123) X(TANM_124) X(TANM_125) X(TANM_126) X(TANM_127) X(TANM_128) X(TANM_129) X(TANM_130) \
    X(TANM_131) X(TANM_132) X(TANM_133) X(TANM_134) X(TANM_135) X(TANM_136) X(TANM_137) X(TANM_138) \
    X(TANM_139) X(TANM_140) X(TANM_141) X(TANM_142) X(TANM_143) X(TANM_144) X(TANM_145) X(TANM_146) \
    X(TANM_147) X(TANM_148) X(TANM_149) X(TANM_150) X(TANM_151) X(TANM_152) X(TANM_153) X(TANM_154) \
    X(TANM_155) X(TANM_156) X(TANM_157) X(TANM_158) X(TANM_159) X(TANM_160) X(TANM_161) X(TANM_162) \
    X(TANM_163) X(TANM_164) X(TANM_165) X(TANM_166) X(TANM_167) X(TANM_168) X(TANM_169) X(TANM_170) \
    X(TANM_171) X(TANM_172) X(TANM_173) X(TANM_174) X(TANM_175) X(TANM_176) X(TANM_177) X(TANM_178) \
    X(TANM_179) X(TANM_180) X(TANM_181) X(TANM_182) X(TANM_183) X(TANM_184) X(TANM_185) X(TANM_186) \
    X(TANM_187) X(TANM_188) X(TANM_189) X(TANM_190) X(TANM_191) X(TANM_192) X(TANM_193) X(TANM_194) \
    X(TANM_195) X(TANM_196) X(TANM_197) X(TANM_198) X(TANM_199) X(TANM_200) X(TANM_201) X(TANM_202) \
    X(TANM_203) X(TANM_204) X(TANM_205) X(TANM_206) X(TANM_207) X(TANM_208) X(TANM_209) X(TANM_210) \
    X(TANM_211) X(TANM_212) X(TANM_213) X(TECHDESC) X(TECHNAME) X(TECHSEL) X(TEXTBOX) X(TURNSUM) \
    X(WARNING) X(WININFIN)
// clang-format on

// One LBX archive in memory: the path of its last open, at most 509 owned entries and the
// tagged flag (the archive carries our "TAZK" tag after its offset table).
class File
{
public:
#define TAZEK_LBX_ENUM_VALUE(name) name,
    // A fixed underlying type keeps values outside the table well-defined: they name no archive.
    enum LBX_FILE : int { TAZEK_LBX_FILES(TAZEK_LBX_ENUM_VALUE) LBX_UNKNOWN };
#undef TAZEK_LBX_ENUM_VALUE

    static constexpr unsigned int MAX_ENTRIES = 509;
    static constexpr unsigned int HEADER_SIZE = 2048;

    static std::string LBX_FILE_NAME(LBX_FILE file);
    static LBX_FILE LBX_ENUM(std::string name);

    static bool header(std::string path, std::string* error, std::vector<unsigned int>* offsets, bool* tagged);
    static bool check(std::string path);
    static unsigned int size(std::string path);
    // A new entry that the caller owns.
    static Content* at(std::string path, unsigned int index);

    File();
    explicit File(std::string path);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    virtual ~File();

    void clear();
    unsigned int size() const;
    Content*& at(unsigned int index);
    Content*& operator[](unsigned int index);
    bool tagged() const;
    // Each form takes ownership at once: a refused entry (the 510th) is destroyed.
    void push_back(Content* content);
    void push_back(char* data, unsigned int size);
    void push_back(std::string path);
    void push_back(std::ifstream& stream, unsigned int begin, unsigned int end);
    // Takes ownership of `content`, also when `index` is refused; the entry that was at `index`
    // is handed back to whoever still holds it, not destroyed.
    void replace(unsigned int index, Content* content);
    void open(std::string path);
    // Replaces the file at `path` only once the whole archive is on disk.
    void write(std::string path);
    // Writes `tail` after the offset table where write() puts the tag, as a copy of an archive
    // whose header is to stay as it was; tagged only when `tail` starts with the tag.
    void write(std::string path, const std::string& tail);
    // The bytes after the offset table up to the entries of the archive `bytes`, the header's
    // last zeros left out: what write(path, tail) needs to give that header back.
    static std::string headerTail(const char* bytes, size_t size);
    // The header of an archive whose entries have `sizes`, with `tail` after its offsets as
    // write(path, tail) puts it; throws when the entries do not fit one archive.
    static std::string headerFor(const std::vector<unsigned int>& sizes, const std::string& tail);
    std::string path() const;

private:
    void writeWith(const std::string& path, const std::string& tail);

    std::string path_;
    std::vector<Content*> entries_;
    bool tagged_ = true;
};

} // namespace tazek::Lbx
