/*
 * The notice strip: bars across the top of the window, the newest on top, each closing
 * itself after five seconds or on its close icon. Notice texts are shown as plain text.
 */
var noticeStrip = {
  element: null,
  lifetime: 5000,

  init: function () {
    if (noticeStrip.element) return;
    var strip = document.createElement('div');
    strip.id = 'notice-strip';
    strip.className = 'notice-strip';
    strip.setAttribute('role', 'status');
    document.body.insertBefore(strip, document.body.firstChild);
    noticeStrip.element = strip;
  },

  info: function (text) {
    noticeStrip.add('info', text);
  },

  error: function (text) {
    noticeStrip.add('error', text);
  },

  add: function (kind, text) {
    if (!noticeStrip.element) return;
    var notice = document.createElement('div');
    notice.className = 'notice notice-' + kind;
    var message = document.createElement('span');
    message.className = 'notice-text';
    message.textContent = text === undefined || text === null ? '' : String(text);
    var close = document.createElement('i');
    close.className = 'fa fa-close notice-close';
    close.setAttribute('role', 'button');
    close.setAttribute('aria-label', 'close');
    var timer = setTimeout(function () { notice.remove(); }, noticeStrip.lifetime);
    close.addEventListener('click', function () {
      clearTimeout(timer);
      notice.remove();
    });
    notice.appendChild(message);
    notice.appendChild(close);
    noticeStrip.element.insertBefore(notice, noticeStrip.element.firstChild);
  },
};
