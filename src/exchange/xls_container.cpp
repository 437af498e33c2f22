/*
 * Moves an .xls workbook stream into and out of an OLE2 compound file through libgsf. Reading
 * loads the "Workbook" stream whole, or "Book" when "Workbook" is absent. Writing creates a
 * compound file holding one named child stream. Both functions call initialiseGsf first and
 * release every object they obtain before returning.
 */
#include "exchange/xls_container.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

namespace exchange {

namespace {

void initialiseGsf() {
  // The static's initialiser runs only on the first call, so gsf_init happens once however many
  // reads and writes follow.
  static const bool initialised = [] {
    gsf_init();
    return true;
  }();
  (void)initialised;
}

// A workbook stream larger than this is no customer list.
constexpr gsf_off_t kLargestStream = gsf_off_t(1) << 30;

}  // namespace

bool readXlsContainer(const std::string& path, std::string& stream) {
  initialiseGsf();
  GsfInput* file = gsf_input_stdio_new(path.c_str(), nullptr);
  if (!file) return false;
  bool ok = false;
  GsfInfile* container = gsf_infile_msole_new(file, nullptr);
  if (container) {
    GsfInput* child = gsf_infile_child_by_name(container, "Workbook");
    if (!child) child = gsf_infile_child_by_name(container, "Book");
    if (child) {
      const gsf_off_t size = gsf_input_size(child);
      // A stream of size 0 or above kLargestStream fails the read without being loaded.
      if (size > 0 && size <= kLargestStream) {
        stream.resize(static_cast<size_t>(size));
        ok = gsf_input_read(child, stream.size(), reinterpret_cast<guint8*>(stream.data()));
      }
      g_object_unref(child);
    }
    g_object_unref(container);
  }
  g_object_unref(file);
  // On any failure the caller's stream is left empty, never half-filled.
  if (!ok) stream.clear();
  return ok;
}

bool writeXlsContainer(const std::string& path, const std::string& stream, const char* name) {
  initialiseGsf();
  GError* error = nullptr;
  GsfOutput* file = gsf_output_stdio_new(path.c_str(), &error);
  if (!file) {
    if (error) g_error_free(error);
    return false;
  }
  GsfOutfile* container = gsf_outfile_msole_new(file);
  bool ok = container != nullptr;
  if (ok) {
    GsfOutput* child = gsf_outfile_new_child(container, name, FALSE);
    ok = child != nullptr &&
         gsf_output_write(child, stream.size(), reinterpret_cast<const guint8*>(stream.data()));
    if (child) {
      // The child is closed before the container, and each close's result is ANDed into ok, so a
      // failure at any stage reports false even after a good write.
      ok = gsf_output_close(child) && ok;
      g_object_unref(child);
    }
    ok = gsf_output_close(GSF_OUTPUT(container)) && ok;
    g_object_unref(container);
  }
  // The container's close may already have closed its sink; the file is closed here only if it is
  // still open.
  if (!gsf_output_is_closed(file)) ok = gsf_output_close(file) && ok;
  g_object_unref(file);
  return ok;
}

}  // namespace exchange
