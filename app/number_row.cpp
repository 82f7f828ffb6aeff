/*
 * A GObject that holds one int32 row number: numberRowNew sets it after g_object_new and
 * numberRowIndex reads it back.
 */
#include "app/number_row.h"

struct _VantorelNumberRow {
  GObject parent;
  int32_t row;
};

G_DEFINE_TYPE(VantorelNumberRow, vantorel_number_row, G_TYPE_OBJECT)

static void vantorel_number_row_class_init(VantorelNumberRowClass*) {}

static void vantorel_number_row_init(VantorelNumberRow* item) { item->row = 0; }

VantorelNumberRow* numberRowNew(int32_t row) {
  auto* item = static_cast<VantorelNumberRow*>(
      g_object_new(VANTOREL_TYPE_NUMBER_ROW, nullptr));
  item->row = row;
  return item;
}

int32_t numberRowIndex(VantorelNumberRow* item) { return item->row; }
