#pragma once
// Entry of the import package: fills the reader registry with the built-in readers, once.
namespace ravelin {

// Registers "csv", "dxf" and "svg" in that order; later calls do nothing.
void registrar_importadores();

}  // namespace ravelin
