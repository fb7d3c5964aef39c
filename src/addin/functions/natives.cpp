#include "addin/functions/natives.hpp"

#include "addin/functions/catalogue.hpp"

namespace dravik::addin {

Natives engine_natives() {
    return {.functions = catalogue()};
}

}  // namespace dravik::addin
