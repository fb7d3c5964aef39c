#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dravik/core/result.hpp"

// Late-bound automation, as the add-in and its host both see it. On Windows each side translates to and from COM; on
// Linux the host's objects reach the add-in as they are.
namespace dravik::automation {

class Object;

struct Empty {};

/// What a range answers for a property on which its cells differ.
struct Null {};

/// An optional argument that is left out.
struct Omitted {};

struct Grid;

/// An object that is null stands for "nothing". A grid is what a property of a range of several cells answers.
using Value = std::variant<Empty, Null, Omitted, bool, std::int32_t, double, std::string, std::shared_ptr<Object>,
                           std::shared_ptr<const Grid>>;

/// A two-dimensional array, as a range's "Formula" or "Value" answers for a block: row by row.
struct Grid {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::vector<Value> cells;

    /// From 0, as long as both are within the grid.
    const Value& at(std::int32_t row, std::int32_t column) const {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(column)];
    }
};

/// An HRESULT.
enum class Status : std::uint32_t {
    NoInterface = 0x80004002,
    NullPointer = 0x80004003,
    Failed = 0x80004005,
    MemberNotFound = 0x80020003,
    BadArgument = 0x80020005,
    UnknownName = 0x80020006,
    BadIndex = 0x8002000B,
    BadArgumentCount = 0x8002000E,
    TypeMismatch = 0x80028CA0,
    Disconnected = 0x80010108,
    WrongThread = 0x8001010E,
};

template <class T>
using Outcome = Result<T, Status>;

/// A property is put with its value as the last argument.
enum class CallKind : std::uint16_t { Method = 1, PropertyGet = 2, PropertyPut = 4 };

/// The DISPIDs of Excel's application events. A handler may be given others.
enum class Event : std::int32_t {
    SheetCalculate = 1563,
    SheetChange = 1564,
    NewWorkbook = 1565,
    WorkbookOpen = 1567,
    WorkbookActivate = 1568,
    WorkbookBeforeClose = 1570,
    AfterCalculate = 2612,
    SheetBeforeDelete = 3079,
};

/// The arguments come in the order of their declaration: (sheet, range), (workbook, cancel).
using EventHandler = std::function<void(Event, std::span<const Value> arguments)>;

/// Events are delivered for as long as this lives.
class Connection {
public:
    virtual ~Connection() = default;
};

/// Equal for two references to one object. It may be given to another object once the first is gone.
using Identity = std::uintptr_t;

class Object {
public:
    virtual ~Object() = default;

    /// The arguments go in the order of their declaration.
    virtual Outcome<Value> invoke(std::string_view member, CallKind kind, std::span<const Value> arguments) = 0;

    virtual Outcome<Identity> identity() = 0;

    /// Connects a handler to the application events. Only the Application object has them.
    virtual Outcome<std::unique_ptr<Connection>> advise(EventHandler handler) = 0;
};

}  // namespace dravik::automation
