/*
 * Ends a nest call by exception, never returning a result.
 */
#include "nesting/strategies/irregular_placeholder.h"

#include "core/exceptions.h"

namespace ravelin {

// The request goes unread, so even an empty job throws.
NestingResult IrregularIndisponivel::nest(NestingRequest&) { throw NestingError(MENSAGEM); }

}  // namespace ravelin
