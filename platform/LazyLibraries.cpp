// Forwarders for the functions of libpq, libzip, FreeXL and libxlsxwriter that the program calls; see
// platform/LibraryLoader.h. Each resolves its target at its first call.
#include "platform/LibraryLoader.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <dlfcn.h>
#include <freexl.h>
#include <libpq-fe.h>
#include <zip.h>
#ifdef PRIZEDRAW_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

#include <cstdio>
#include <cstdlib>

// Finds the library's handle in a table shared by all callers, opens the library if this is its
// first use, then asks it for the function. The result is never null, because a failure ends the
// process, so the forwarders call through it without a check.
void *LibraryLoader::symbol(const char *soname, const char *name)
{
    // The readers run on worker threads too.
    static QMutex mutex;
    // No handle is given to dlclose, so the addresses the forwarders keep stay valid until the
    // process ends.
    static QHash<QByteArray, void *> libraries;
    // Held across dlopen too. The lock of a local static covers one forwarder only; two different
    // forwarders of the same library can arrive here at once, and this keeps them from both
    // opening it and from changing the table together.
    QMutexLocker lock(&mutex);
    // A reference into the table: a soname not seen before gets a null entry here, and the
    // assignment below fills that entry in place.
    void *&library = libraries[QByteArray(soname)];
    // RTLD_NOW binds the library's own undefined functions at once, so an incomplete installation
    // fails here and not in the middle of a later call. RTLD_LOCAL keeps its symbols from serving
    // libraries loaded afterwards.
    if (!library)
        library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    // The search is confined to this handle and its dependencies, so it finds the library's
    // function. A search of the global scope could find the forwarder of the same name, which
    // would then call itself.
    void *address = library ? dlsym(library, name) : nullptr;
    // One test covers both failures, a library that did not open and a name it lacks; dlerror()
    // describes whichever came last.
    if (!address) {
        std::fprintf(stderr, "prizedraw: cannot use %s from %s: %s\n", name, soname, dlerror());
        std::abort();
    }
    return address;
}

// `static` inside each forwarder: resolved once, thread-safe by the language's rules for local statics.
#define PRIZEDRAW_TARGET(soname, name)                                                                                 \
    static const auto target = reinterpret_cast<decltype(&::name)>(LibraryLoader::symbol(soname, #name))

namespace {
// The number in each soname is the library's ABI version, so a library with another number is not
// taken in its place. The same string is the key in the table of handles.
constexpr const char *kPq = "libpq.so.5";
constexpr const char *kZip = "libzip.so.4";
constexpr const char *kFreexl = "libfreexl.so.1";
// Its users are compiled only with PRIZEDRAW_HAVE_XLSXWRITER; the attribute keeps a build without
// it free of an unused-constant warning.
[[maybe_unused]] constexpr const char *kXlsx = "libxlsxwriter.so.4";
} // namespace

extern "C" {

// libpq
void PQclear(PGresult *res)
{
    // The macro declares `target` with the type the library's header gives the function, so the
    // call is checked against the real signature. The first call pays for the lookup, later ones
    // only for the static's guard and an indirect call.
    PRIZEDRAW_TARGET(kPq, PQclear);
    target(res);
}
// The two arrays run in parallel and end at a null keyword; libpq finds the end itself, so no
// length is passed.
PGconn *PQconnectdbParams(const char *const *keywords, const char *const *values, int expand_dbname)
{
    PRIZEDRAW_TARGET(kPq, PQconnectdbParams);
    return target(keywords, values, expand_dbname);
}
// A failed parse returns null and may leave an allocated message in errmsg, to be released with
// PQfreemem; a list that was returned goes back through PQconninfoFree.
PQconninfoOption *PQconninfoParse(const char *conninfo, char **errmsg)
{
    PRIZEDRAW_TARGET(kPq, PQconninfoParse);
    return target(conninfo, errmsg);
}
void PQconninfoFree(PQconninfoOption *connOptions)
{
    PRIZEDRAW_TARGET(kPq, PQconninfoFree);
    target(connOptions);
}
// The text belongs to the connection: the caller does not free it, and copies it if it must
// outlast the next operation.
char *PQerrorMessage(const PGconn *conn)
{
    PRIZEDRAW_TARGET(kPq, PQerrorMessage);
    return target(conn);
}
// Blocks until the server has answered. The result is the caller's to release with PQclear, also
// when it reports an error.
PGresult *PQexec(PGconn *conn, const char *query)
{
    PRIZEDRAW_TARGET(kPq, PQexec);
    return target(conn, query);
}
PGresult *PQexecParams(PGconn *conn, const char *command, int nParams, const Oid *paramTypes,
                       const char *const *paramValues, const int *paramLengths, const int *paramFormats,
                       int resultFormat)
{
    PRIZEDRAW_TARGET(kPq, PQexecParams);
    return target(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}
// Needed for a connection that failed to open as well, since that object is allocated too.
void PQfinish(PGconn *conn)
{
    PRIZEDRAW_TARGET(kPq, PQfinish);
    target(conn);
}
// Memory libpq allocated goes back through libpq, not through the program's own free().
void PQfreemem(void *ptr)
{
    PRIZEDRAW_TARGET(kPq, PQfreemem);
    target(ptr);
}
int PQgetlength(const PGresult *res, int tup_num, int field_num)
{
    PRIZEDRAW_TARGET(kPq, PQgetlength);
    return target(res, tup_num, field_num);
}
// Points into the result, so it is valid only until PQclear. An SQL NULL reads as an empty string
// here, just like a real empty value.
char *PQgetvalue(const PGresult *res, int tup_num, int field_num)
{
    PRIZEDRAW_TARGET(kPq, PQgetvalue);
    return target(res, tup_num, field_num);
}
int PQntuples(const PGresult *res)
{
    PRIZEDRAW_TARGET(kPq, PQntuples);
    return target(res);
}
// Null when the result carries no such field, so the caller tests before reading it.
char *PQresultErrorField(const PGresult *res, int fieldcode)
{
    PRIZEDRAW_TARGET(kPq, PQresultErrorField);
    return target(res, fieldcode);
}
ExecStatusType PQresultStatus(const PGresult *res)
{
    PRIZEDRAW_TARGET(kPq, PQresultStatus);
    return target(res);
}
// libpq keeps both the function and `arg` and calls back later, so what `arg` points to must
// outlive that use. The processor set before is returned.
PQnoticeProcessor PQsetNoticeProcessor(PGconn *conn, PQnoticeProcessor proc, void *arg)
{
    PRIZEDRAW_TARGET(kPq, PQsetNoticeProcessor);
    return target(conn, proc, arg);
}
ConnStatusType PQstatus(const PGconn *conn)
{
    PRIZEDRAW_TARGET(kPq, PQstatus);
    return target(conn);
}
PGTransactionStatusType PQtransactionStatus(const PGconn *conn)
{
    PRIZEDRAW_TARGET(kPq, PQtransactionStatus);
    return target(conn);
}
int PQsocket(const PGconn *conn)
{
    PRIZEDRAW_TARGET(kPq, PQsocket);
    return target(conn);
}
// Starts a query without waiting for the answer. The caller then drives it: PQflush until nothing
// is left to send, PQconsumeInput when PQsocket is readable, PQgetResult once PQisBusy gives 0.
// The forwarders hold no state of the connection, so this order rests with the caller.
int PQsendQuery(PGconn *conn, const char *query)
{
    PRIZEDRAW_TARGET(kPq, PQsendQuery);
    return target(conn, query);
}
int PQsendQueryParams(PGconn *conn, const char *command, int nParams, const Oid *paramTypes,
                      const char *const *paramValues, const int *paramLengths, const int *paramFormats,
                      int resultFormat)
{
    PRIZEDRAW_TARGET(kPq, PQsendQueryParams);
    return target(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}
// 0 means all is sent, 1 that some is still queued, -1 a failure.
int PQflush(PGconn *conn)
{
    PRIZEDRAW_TARGET(kPq, PQflush);
    return target(conn);
}
int PQconsumeInput(PGconn *conn)
{
    PRIZEDRAW_TARGET(kPq, PQconsumeInput);
    return target(conn);
}
int PQisBusy(PGconn *conn)
{
    PRIZEDRAW_TARGET(kPq, PQisBusy);
    return target(conn);
}
// Called until it returns null, even after a single statement; before that the connection takes no
// new command. Each result needs its own PQclear.
PGresult *PQgetResult(PGconn *conn)
{
    PRIZEDRAW_TARGET(kPq, PQgetResult);
    return target(conn);
}

// libzip
int zip_close(zip_t *archive)
{
    // Changes are written here, and success frees the archive. After a failure it is still open
    // and has to be released with zip_discard.
    PRIZEDRAW_TARGET(kZip, zip_close);
    return target(archive);
}
// Success hands the source over to the archive. On a negative result it still belongs to the
// caller, who releases it with zip_source_free.
zip_int64_t zip_file_add(zip_t *archive, const char *name, zip_source_t *source, zip_flags_t flags)
{
    PRIZEDRAW_TARGET(kZip, zip_file_add);
    return target(archive, name, source, flags);
}
int zip_register_cancel_callback_with_state(zip_t *archive, zip_cancel_callback callback, void (*freeState)(void *),
                                            void *state)
{
    PRIZEDRAW_TARGET(kZip, zip_register_cancel_callback_with_state);
    return target(archive, callback, freeState, state);
}
// The precision is the least progress between two callbacks, as a fraction: 0.01 reports in steps
// of one hundredth.
int zip_register_progress_callback_with_state(zip_t *archive, double precision, zip_progress_callback callback,
                                              void (*freeState)(void *), void *state)
{
    PRIZEDRAW_TARGET(kZip, zip_register_progress_callback_with_state);
    return target(archive, precision, callback, freeState, state);
}
int zip_set_file_compression(zip_t *archive, zip_uint64_t index, zip_int32_t method, zip_uint32_t flags)
{
    PRIZEDRAW_TARGET(kZip, zip_set_file_compression);
    return target(archive, index, method, flags);
}
// The data is read when the archive is closed, not here. With freeWhenDone 0 the buffer must live
// until then; otherwise libzip releases it with free(), so it must come from malloc.
zip_source_t *zip_source_buffer(zip_t *archive, const void *data, zip_uint64_t length, int freeWhenDone)
{
    PRIZEDRAW_TARGET(kZip, zip_source_buffer);
    return target(archive, data, length, freeWhenDone);
}
// The file is likewise read at closing time, so it must still be there then.
zip_source_t *zip_source_file(zip_t *archive, const char *path, zip_uint64_t start, zip_int64_t length)
{
    PRIZEDRAW_TARGET(kZip, zip_source_file);
    return target(archive, path, start, length);
}
void zip_source_free(zip_source_t *source)
{
    PRIZEDRAW_TARGET(kZip, zip_source_free);
    target(source);
}
const char *zip_strerror(zip_t *archive)
{
    PRIZEDRAW_TARGET(kZip, zip_strerror);
    return target(archive);
}
void zip_discard(zip_t *archive)
{
    PRIZEDRAW_TARGET(kZip, zip_discard);
    target(archive);
}
void zip_error_fini(zip_error_t *error)
{
    PRIZEDRAW_TARGET(kZip, zip_error_fini);
    target(error);
}
void zip_error_init_with_code(zip_error_t *error, int code)
{
    PRIZEDRAW_TARGET(kZip, zip_error_init_with_code);
    target(error, code);
}
// The text is held by the error object, so it is used before zip_error_fini releases it.
const char *zip_error_strerror(zip_error_t *error)
{
    PRIZEDRAW_TARGET(kZip, zip_error_strerror);
    return target(error);
}
int zip_fclose(zip_file_t *file)
{
    PRIZEDRAW_TARGET(kZip, zip_fclose);
    return target(file);
}
zip_file_t *zip_fopen(zip_t *archive, const char *name, zip_flags_t flags)
{
    PRIZEDRAW_TARGET(kZip, zip_fopen);
    return target(archive, name, flags);
}
// Returns the bytes read, 0 at the end of the entry and -1 on failure.
zip_int64_t zip_fread(zip_file_t *file, void *buffer, zip_uint64_t length)
{
    PRIZEDRAW_TARGET(kZip, zip_fread);
    return target(file, buffer, length);
}
const char *zip_get_name(zip_t *archive, zip_uint64_t index, zip_flags_t flags)
{
    PRIZEDRAW_TARGET(kZip, zip_get_name);
    return target(archive, index, flags);
}
zip_int64_t zip_get_num_entries(zip_t *archive, zip_flags_t flags)
{
    PRIZEDRAW_TARGET(kZip, zip_get_num_entries);
    return target(archive, flags);
}
zip_int64_t zip_name_locate(zip_t *archive, const char *name, zip_flags_t flags)
{
    PRIZEDRAW_TARGET(kZip, zip_name_locate);
    return target(archive, name, flags);
}
// A failed open leaves no archive to ask for its error, so the code comes out through `error`;
// zip_error_init_with_code and zip_error_strerror turn it into text.
zip_t *zip_open(const char *path, int flags, int *error)
{
    PRIZEDRAW_TARGET(kZip, zip_open);
    return target(path, flags, error);
}
int zip_stat(zip_t *archive, const char *name, zip_flags_t flags, zip_stat_t *stat)
{
    PRIZEDRAW_TARGET(kZip, zip_stat);
    return target(archive, name, flags, stat);
}
void zip_stat_init(zip_stat_t *stat)
{
    PRIZEDRAW_TARGET(kZip, zip_stat_init);
    target(stat);
}

// FreeXL
int freexl_open(const char *path, const void **xls_handle)
{
    PRIZEDRAW_TARGET(kFreexl, freexl_open);
    return target(path, xls_handle);
}
int freexl_close(const void *xls_handle)
{
    PRIZEDRAW_TARGET(kFreexl, freexl_close);
    return target(xls_handle);
}
int freexl_get_info(const void *xls_handle, unsigned short what, unsigned int *info)
{
    PRIZEDRAW_TARGET(kFreexl, freexl_get_info);
    return target(xls_handle, what, info);
}
int freexl_get_cell_value(const void *xls_handle, unsigned int row, unsigned short column, FreeXL_CellValue *value)
{
    PRIZEDRAW_TARGET(kFreexl, freexl_get_cell_value);
    return target(xls_handle, row, column, value);
}
// The selection is kept in the handle: cell values and dimensions are then read from this sheet,
// so it comes before them.
int freexl_select_active_worksheet(const void *xls_handle, unsigned short sheet_index)
{
    PRIZEDRAW_TARGET(kFreexl, freexl_select_active_worksheet);
    return target(xls_handle, sheet_index);
}
int freexl_worksheet_dimensions(const void *xls_handle, unsigned int *rows, unsigned short *columns)
{
    PRIZEDRAW_TARGET(kFreexl, freexl_worksheet_dimensions);
    return target(xls_handle, rows, columns);
}

#ifdef PRIZEDRAW_HAVE_XLSXWRITER
// libxlsxwriter
void format_set_bg_color(lxw_format *format, lxw_color_t color)
{
    PRIZEDRAW_TARGET(kXlsx, format_set_bg_color);
    target(format, color);
}
void format_set_bold(lxw_format *format)
{
    PRIZEDRAW_TARGET(kXlsx, format_set_bold);
    target(format);
}
void format_set_bottom(lxw_format *format, uint8_t style)
{
    PRIZEDRAW_TARGET(kXlsx, format_set_bottom);
    target(format, style);
}
void format_set_bottom_color(lxw_format *format, lxw_color_t color)
{
    PRIZEDRAW_TARGET(kXlsx, format_set_bottom_color);
    target(format, color);
}
void format_set_font_color(lxw_format *format, lxw_color_t color)
{
    PRIZEDRAW_TARGET(kXlsx, format_set_font_color);
    target(format, color);
}
void format_set_num_format(lxw_format *format, const char *num_format)
{
    PRIZEDRAW_TARGET(kXlsx, format_set_num_format);
    target(format, num_format);
}
void format_set_num_format_index(lxw_format *format, uint8_t index)
{
    PRIZEDRAW_TARGET(kXlsx, format_set_num_format_index);
    target(format, index);
}
char *lxw_strerror(lxw_error error_num)
{
    PRIZEDRAW_TARGET(kXlsx, lxw_strerror);
    return target(error_num);
}
// The format belongs to the workbook and is released with it, not by the caller.
lxw_format *workbook_add_format(lxw_workbook *workbook)
{
    PRIZEDRAW_TARGET(kXlsx, workbook_add_format);
    return target(workbook);
}
lxw_worksheet *workbook_add_worksheet(lxw_workbook *workbook, const char *sheetname)
{
    PRIZEDRAW_TARGET(kXlsx, workbook_add_worksheet);
    return target(workbook, sheetname);
}
// Writes the file and frees the workbook whatever the result, so its worksheets and formats must
// not be used afterwards.
lxw_error workbook_close(lxw_workbook *workbook)
{
    PRIZEDRAW_TARGET(kXlsx, workbook_close);
    return target(workbook);
}
lxw_workbook *workbook_new_opt(const char *filename, lxw_workbook_options *options)
{
    PRIZEDRAW_TARGET(kXlsx, workbook_new_opt);
    return target(filename, options);
}
lxw_error worksheet_autofilter(lxw_worksheet *worksheet, lxw_row_t first_row, lxw_col_t first_col, lxw_row_t last_row,
                               lxw_col_t last_col)
{
    PRIZEDRAW_TARGET(kXlsx, worksheet_autofilter);
    return target(worksheet, first_row, first_col, last_row, last_col);
}
void worksheet_freeze_panes(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col)
{
    PRIZEDRAW_TARGET(kXlsx, worksheet_freeze_panes);
    target(worksheet, row, col);
}
lxw_error worksheet_set_column(lxw_worksheet *worksheet, lxw_col_t first_col, lxw_col_t last_col, double width,
                               lxw_format *format)
{
    PRIZEDRAW_TARGET(kXlsx, worksheet_set_column);
    return target(worksheet, first_col, last_col, width, format);
}
lxw_error worksheet_write_string(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, const char *string,
                                 lxw_format *format)
{
    PRIZEDRAW_TARGET(kXlsx, worksheet_write_string);
    return target(worksheet, row, col, string, format);
}
#endif

} // extern "C"
