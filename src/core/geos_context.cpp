/*
 * Gives each thread its own GEOS context and turns GEOS failures into GeometryError. A GEOS call
 * signals failure through its result, while the error handler stores the message in the context of
 * the thread that made the call. geos_checked or the caller then runs geos_fail on that same
 * thread, which reads the message back. Geometries are destroyed through a separate context shared
 * by the whole process.
 */
#include "core/geos_context.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/exceptions.h"

namespace ravelin {
namespace {

// GEOS keeps the address of this object as the handlers' user data, so the object must stay where
// it was built; that is why copying is deleted.
class GeosContext {
 public:
  GeosContext() : handle_(GEOS_init_r()) {
    GEOSContext_setErrorMessageHandler_r(handle_, &GeosContext::on_error, this);
    GEOSContext_setNoticeMessageHandler_r(handle_, &GeosContext::on_notice, this);
  }
  ~GeosContext() { GEOS_finish_r(handle_); }
  GeosContext(const GeosContext&) = delete;
  GeosContext& operator=(const GeosContext&) = delete;

  GEOSContextHandle_t handle() const { return handle_; }
  const std::string& last_error() const { return last_error_; }

 private:
  static void on_error(const char* message, void* self) {
    // The text is copied into the string because the message buffer belongs to GEOS. A null
    // message becomes an empty string, which geos_fail leaves out.
    static_cast<GeosContext*>(self)->last_error_ = message ? message : "";
  }
  static void on_notice(const char*, void*) {}

  GEOSContextHandle_t handle_;
  std::string last_error_;
};

GeosContext& this_thread_context() {
  thread_local GeosContext context;
  return context;
}

}  // namespace

GEOSContextHandle_t geos_context() { return this_thread_context().handle(); }

// For operation "anel" and stored message "X" the text is "Falha na operação geométrica (anel):
// X."; with no stored message it ends at "(anel)."
void geos_fail(const char* operation) {
  std::string message = "Falha na operação geométrica (";
  message += operation;
  message += ")";
  const std::string& detail = this_thread_context().last_error();
  if (!detail.empty()) message += ": " + detail;
  throw GeometryError(message + ".");
}

GEOSContextHandle_t geos_disposal_context() {
  // Never finished: destruction may come from static destructors after any thread's end.
  static GEOSContextHandle_t handle = GEOS_init_r();
  return handle;
}

void GeosGeomDeleter::operator()(GEOSGeometry* g) const {
  if (g) GEOSGeom_destroy_r(geos_disposal_context(), g);
}

// The GEOS call written as the argument has already run by the time this is entered, so its error
// message is stored before geos_fail looks for it.
GeosGeom geos_checked(GEOSGeometry* g, const char* operation) {
  if (!g) geos_fail(operation);
  return GeosGeom(g);
}

}  // namespace ravelin
