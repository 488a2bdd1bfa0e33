#ifndef ZEL_NODECLASSES_H
#define ZEL_NODECLASSES_H

// Every class the node factory builds (schema/builders.def). A behaviour
// class N<Tag> adds its header here when its row in builders.def names it.

#include "view/schema/auischema.h"
#include "view/nstyle.h"
#include "view/nbox.h"
#include "view/nbutton.h"
#include "view/nbuttonedit.h"
#include "view/ncanvas.h"
#include "view/ncanvasshapes.h"
#include "view/ncheckbox.h"
#include "view/ncombobox.h"
#include "view/ndateedit.h"
#include "view/ndialog.h"
#include "view/ndialoginfo.h"
#include "view/ndragdropinfo.h"
#include "view/nfolder.h"
#include "view/nform.h"
#include "view/nformfield.h"
#include "view/nedit.h"
#include "view/nhline.h"
#include "view/nitem.h"
#include "view/nlabel.h"
#include "view/ngrid.h"
#include "view/ngroup.h"
#include "view/nscrollgrid.h"
#include "view/nmessage.h"
#include "view/nradiogroup.h"
#include "view/nripcheck.h"
#include "view/nripcombo.h"
#include "view/nriplabel.h"
#include "view/nripradio.h"
#include "view/npage.h"
#include "view/nrectangle.h"
#include "view/nspaceritem.h"
#include "view/nuserinterface.h"
#include "view/nvalue.h"
#include "view/nvaluelist.h"
#include "view/nwindow.h"

#endif
