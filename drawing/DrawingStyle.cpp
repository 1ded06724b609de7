#include "DrawingStyle.h"

void SetColour(cairo_t* cr, Colour colour)
{
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

void SetFont(cairo_t* cr, cairo_font_weight_t weight)
{
    cairo_select_font_face(cr, kFontFace, CAIRO_FONT_SLANT_NORMAL, weight);
}
