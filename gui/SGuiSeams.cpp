/*
 * Defines the GUI hook table, constant-initialised, so other static initialisers can already test
 * its entries.
 */
#include "gui/SGuiSeams.h"

SGuiSeams g_GuiSeams;
