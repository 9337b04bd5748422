// The editor of a file record's fields, shared by change file information
// and upload: the file name and description prompts, and the dialogs of the
// extended description.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <string_view>

// The field editor: field 0 the file name, 1 the description, 2 the extended
// description. upload_form 1 gives the upload's " Key New Description " box.
// Returns -2 when done (always for field 2), -1 when the prompt was
// cancelled or the new file name refused (not a plain DOS name: a box says
// so and the record keeps its name).
//
// For the upload of a file that carries a description file: the prompt
// opens with `initial` typed in, and the lines of `shown_above` (an extended
// description, lines ending CR LF) stand in the box above it. Without them
// the box is as ever.
int16_t edit_file_field(const config_record &config, file_record *record, int16_t which, int16_t upload_form,
                        directory_record *areas, int16_t area, int16_t area_count, std::string_view initial = {},
                        std::string_view shown_above = {});

// Shows, deletes, replaces or adds the record's extended description in the
// area's .EXT file and sets the record's flags to match.
void edit_extended_description(const config_record &config, file_record *record, directory_record *areas,
                               int16_t area, int16_t area_count);

// Up to 10 lines of up to 59 characters, each ended by CR LF, into buffer
// (10240 bytes); *length gets the bytes collected. -2 when the operator chose
// to save them, -1 otherwise.
int16_t enter_extended_description(char *buffer, uint16_t *length, directory_record *areas, int16_t area_count);
