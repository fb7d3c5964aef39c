#pragma once

#include <cstddef>
#include <cstdint>

// The values and the callback through which 64-bit Excel and an add-in talk. Layouts, numbers and names are Excel's.
namespace dravik {

/// A rectangle of cells, zero-based and inclusive.
struct XLREF12 {
    std::int32_t rwFirst;
    std::int32_t rwLast;
    std::int32_t colFirst;
    std::int32_t colLast;
};

/// `count` rectangles: those after the first follow it in memory.
struct XLMREF12 {
    std::uint16_t count;
    XLREF12 reftbl[1];
};

struct XLOPER12 {
    union {
        double num;
        char16_t* str;  ///< The number of UTF-16 units, then the units. No terminator.
        std::int32_t xbool;
        std::int32_t err;
        std::int32_t w;
        struct {
            XLOPER12* lparray;  ///< Row by row.
            std::int32_t rows;
            std::int32_t columns;
        } array;
        struct {
            XLMREF12* lpmref;
            std::uint64_t idSheet;
        } mref;
        struct {
            std::uint16_t count;
            XLREF12 ref;
        } sref;
    } val;
    std::uint32_t xltype;
};

static_assert(sizeof(XLOPER12) == 32 && offsetof(XLOPER12, xltype) == 24);

inline constexpr std::uint32_t xltypeNum = 0x0001;
inline constexpr std::uint32_t xltypeStr = 0x0002;
inline constexpr std::uint32_t xltypeBool = 0x0004;
inline constexpr std::uint32_t xltypeRef = 0x0008;
inline constexpr std::uint32_t xltypeErr = 0x0010;
inline constexpr std::uint32_t xltypeMulti = 0x0040;
inline constexpr std::uint32_t xltypeMissing = 0x0080;
inline constexpr std::uint32_t xltypeNil = 0x0100;
inline constexpr std::uint32_t xltypeSRef = 0x0400;
inline constexpr std::uint32_t xltypeInt = 0x0800;

/// Excel owns the value's memory, and takes it back through `xlFree`.
inline constexpr std::uint32_t xlbitXLFree = 0x1000;
/// The add-in owns the value's memory, and takes it back through `xlAutoFree12`.
inline constexpr std::uint32_t xlbitDLLFree = 0x4000;

/// The type word without its ownership flags.
constexpr std::uint32_t base_type(const XLOPER12& value) {
    return value.xltype & 0x0FFF;
}

inline constexpr std::int32_t xlerrNull = 0;
inline constexpr std::int32_t xlerrDiv0 = 7;
inline constexpr std::int32_t xlerrValue = 15;
inline constexpr std::int32_t xlerrRef = 23;
inline constexpr std::int32_t xlerrName = 29;
inline constexpr std::int32_t xlerrNum = 36;
inline constexpr std::int32_t xlerrNA = 42;

inline constexpr int xlfSetName = 88;
inline constexpr int xlfCaller = 89;
inline constexpr int xlfRegister = 149;
inline constexpr int xlfUnregister = 201;
inline constexpr int xlUDF = 255;
inline constexpr int xlfFormulatext = 588;
inline constexpr int xlfIsformula = 589;

// The XLM functions that tell about a workbook, its sheets and cells, and Excel itself.
inline constexpr int xlfGetFormula = 106;
inline constexpr int xlfGetName = 107;
inline constexpr int xlfGetDef = 145;
inline constexpr int xlfGetChartItem = 160;
inline constexpr int xlfGetBar = 182;
inline constexpr int xlfGetCell = 185;
inline constexpr int xlfGetWorkspace = 186;
inline constexpr int xlfGetWindow = 187;
inline constexpr int xlfGetDocument = 188;
inline constexpr int xlfGetNote = 191;
inline constexpr int xlfGetLinkInfo = 242;
inline constexpr int xlfGetObject = 246;
inline constexpr int xlfGetToolbar = 258;
inline constexpr int xlfGetTool = 259;
inline constexpr int xlfGetWorkbook = 268;
inline constexpr int xlfGetMovie = 335;
inline constexpr int xlfGetPivotTable = 339;
inline constexpr int xlfGetPivotField = 340;
inline constexpr int xlfGetPivotItem = 341;

inline constexpr int xlFree = 0x4000;
inline constexpr int xlCoerce = 0x4002;
inline constexpr int xlSheetId = 0x4004;
inline constexpr int xlSheetNm = 0x4005;
inline constexpr int xlAbort = 0x4006;
inline constexpr int xlGetInst = 0x4007;
inline constexpr int xlGetHwnd = 0x4008;
inline constexpr int xlGetName = 0x4009;
inline constexpr int xlDefineBinaryName = 0x400C;
inline constexpr int xlGetBinaryName = 0x400D;

inline constexpr int xlretSuccess = 0;
inline constexpr int xlretAbort = 1;
inline constexpr int xlretInvXlfn = 2;
inline constexpr int xlretInvCount = 4;
inline constexpr int xlretInvXloper = 8;
inline constexpr int xlretStackOvfl = 16;
inline constexpr int xlretFailed = 32;
inline constexpr int xlretUncalced = 64;
inline constexpr int xlretNotThreadSafe = 128;

/// The most UTF-16 units that a text value holds.
inline constexpr std::size_t max_xl_text_length = 32'767;

/// The type of `MdCallBack12`, which the host's executable exports. `result` is null for `xlFree`.
using ExcelCallback = int (*)(int function, int operand_count, XLOPER12** operands, XLOPER12* result);

}  // namespace dravik
