#pragma once
// RAII over the reentrant GEOS C API: one context per thread, errors as GeometryError.
#include <geos_c.h>

#include <memory>

namespace ravelin {

// This thread's GEOS context, created on first use and finished when the thread ends.
GEOSContextHandle_t geos_context();

// GeometryError naming the operation and GEOS's last message on this thread.
[[noreturn]] void geos_fail(const char* operation);

struct GeosGeomDeleter {
  void operator()(GEOSGeometry* g) const;
};
using GeosGeom = std::unique_ptr<GEOSGeometry, GeosGeomDeleter>;

// Takes ownership of a GEOS result; a null result is a failure of `operation`.
GeosGeom geos_checked(GEOSGeometry* g, const char* operation);

// A context that lives as long as the process, for destroying geometries from any thread
// (a thread's own context may be gone when the last handle to a polygon is released).
GEOSContextHandle_t geos_disposal_context();

}  // namespace ravelin
