// The page's side of web/platform/page.h: each call goes to the screen object the element
// registered in Module.screens under its panel's number.
mergeInto(LibraryManager.library, {
  $screenOf: function (panel) { return Module['screens'].get(panel); },

  page_invalidate__deps: ['$screenOf'],
  page_invalidate: function (panel, left, top, right, bottom) { screenOf(panel).invalidate(left, top, right, bottom); },
  page_start_timer__deps: ['$screenOf'],
  page_start_timer: function (panel, timer, interval) { screenOf(panel).startTimer(timer, interval); },
  page_stop_timer__deps: ['$screenOf'],
  page_stop_timer: function (panel, timer) { screenOf(panel).stopTimer(timer); },
  page_resized__deps: ['$screenOf'],
  page_resized: function (panel, width, height) { screenOf(panel).resized(width, height); },
  page_refresh_wanted__deps: ['$screenOf'],
  page_refresh_wanted: function (panel) { screenOf(panel).refreshWanted(); },
  page_background_changed__deps: ['$screenOf'],
  page_background_changed: function (panel) { screenOf(panel).backgroundChanged(); },
  page_stroked__deps: ['$screenOf'],
  page_stroked: function (panel, box, x1, y1, x2, y2, color, persistent) {
    screenOf(panel).stroked({ box: !!box, x1: x1, y1: y1, x2: x2, y2: y2, color: color }, !!persistent);
  },
  page_drawn__deps: ['$screenOf'],
  page_drawn: function (panel, index, left, top, right, bottom, shown, artwork, text, font, fontPixels, bold, align,
                        foreColor, backColor, transparent) {
    screenOf(panel).drawn(index, {
      left: left, top: top, right: right, bottom: bottom, shown: !!shown, artwork: artwork,
      text: UTF8ToString(text), font: UTF8ToString(font), fontPixels: fontPixels, bold: !!bold, align: align,
      foreColor: foreColor, backColor: backColor, transparent: !!transparent,
    });
  },
  page_placed__deps: ['$screenOf'],
  page_placed: function (panel, which, left, top, right, bottom, visible) {
    screenOf(panel).placed(which, { left: left, top: top, right: right, bottom: bottom }, !!visible);
  },
  page_heading__deps: ['$screenOf'],
  page_heading: function (panel, text, font, fontPixels, bold, align, rightToLeft) {
    screenOf(panel).heading({
      text: UTF8ToString(text), font: UTF8ToString(font), fontPixels: fontPixels, bold: !!bold, align: align,
      rightToLeft: !!rightToLeft,
    });
  },
  page_key__deps: ['$screenOf'],
  page_key: function (panel, key, left, top, right, bottom, insideLeft, insideTop, insideRight, insideBottom, visible,
                      held, picture) {
    screenOf(panel).key(key, {
      face: { left: left, top: top, right: right, bottom: bottom },
      inside: { left: insideLeft, top: insideTop, right: insideRight, bottom: insideBottom },
      visible: !!visible, held: !!held, picture: UTF8ToString(picture),
    });
  },

  page_get_parameter__deps: ['$screenOf', 'malloc'],
  page_get_parameter: function (panel, name, number, text) {
    // [kind, number, text]: see web/platform/page.h.
    var got = screenOf(panel).getParameter(UTF8ToString(name));
    HEAPF64[number >> 3] = got[1];
    HEAPU32[text >> 2] = 0;
    if (got[2] !== undefined) {
      var size = lengthBytesUTF8(got[2]) + 1;
      var at = _malloc(size);
      stringToUTF8(got[2], at, size);
      HEAPU32[text >> 2] = at;
    }
    return got[0];
  },
  page_set_parameter__deps: ['$screenOf'],
  page_set_parameter: function (panel, name, kind, number, text) {
    return screenOf(panel).setParameter(UTF8ToString(name), kind, number, UTF8ToString(text));
  },
  page_execute_function__deps: ['$screenOf'],
  page_execute_function: function (panel, number) { screenOf(panel).executeFunction(number); },
  page_report__deps: ['$screenOf'],
  page_report: function (panel, number, description, source, procedure, first, line) {
    screenOf(panel).report({
      number: number, description: UTF8ToString(description), source: UTF8ToString(source),
      procedure: UTF8ToString(procedure), first: !!first,
    }, UTF8ToString(line));
  },
  page_message_box__deps: ['$screenOf'],
  page_message_box: function (panel, text) { screenOf(panel).messageBox(UTF8ToString(text)); },
  page_warning__deps: ['$screenOf'],
  page_warning: function (panel, text) { screenOf(panel).warning(UTF8ToString(text)); },
  page_last_resort__deps: ['$screenOf'],
  page_last_resort: function (panel, line) { screenOf(panel).warning(UTF8ToString(line)); },
  page_picture_decoded__deps: ['$screenOf'],
  page_picture_decoded: function (panel, fileName) { return screenOf(panel).pictureDecoded(UTF8ToString(fileName)) ? 1 : 0; },
});
