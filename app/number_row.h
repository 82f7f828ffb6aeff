// One item of the rules page's list model: the number of a numberTable row.
// The list view asks the model only for the rows it shows, so the items
// carry no text of their own; the table stays the one store.
#pragma once

#include <glib-object.h>

#include <cstdint>

G_BEGIN_DECLS
#define VANTOREL_TYPE_NUMBER_ROW (vantorel_number_row_get_type())
G_DECLARE_FINAL_TYPE(VantorelNumberRow, vantorel_number_row, VANTOREL,
                     NUMBER_ROW, GObject)
G_END_DECLS

VantorelNumberRow* numberRowNew(int32_t row);
int32_t numberRowIndex(VantorelNumberRow* item);
