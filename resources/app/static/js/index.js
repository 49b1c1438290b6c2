/*
 * The pages' link to the desktop shell: answers the messages the shell sends and sends the
 * main view's two requests. A classic script, so that the body's inline index.init() can
 * run before any module.
 */
var index = {
  init: function () {
    busyOverlay.init();
    modalBox.init();
    noticeStrip.init();
    document.addEventListener('shell-ready', function () {
      index.listen();
    }, { once: true });
  },

  listen: function () {
    shell.onMessage(function (message) {
      switch (message.name) {
        case 'about':
          index.about(message.payload);
          return { payload: 'payload' };
        case 'download.start':
          noticeStrip.info(message.payload);
          busyOverlay.show();
          break;
        case 'download.error':
          console.error(message.payload);
          noticeStrip.error(message.payload);
          busyOverlay.hide();
          break;
        case 'download.done':
          noticeStrip.info(message.payload);
          busyOverlay.hide();
          break;
      }
    });
  },

  /* The About text is the program's own markup. */
  about: function (html) {
    var content = document.createElement('div');
    content.innerHTML = typeof html === 'string' ? html : '';
    modalBox.setContent(content);
    modalBox.show();
  },

  validate: function (b64file) {
    return index.request('validate', b64file);
  },

  parseXSD: function (b64file) {
    return index.request('parsexsd', b64file);
  },

  /* Fulfilled with the reply's payload whatever the reply's name; never rejected. */
  request: function (name, payload) {
    return new Promise(function (resolve) {
      shell.sendMessage({ name: name, payload: payload }, function (reply) {
        resolve(reply ? reply.payload : undefined);
      });
    });
  },
};
