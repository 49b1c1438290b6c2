/* The modal box: one block of content in a centred box over a dark layer. */
var modalBox = {
  element: null,
  body: null,

  init: function () {
    if (modalBox.element) return;
    var layer = document.createElement('div');
    layer.id = 'modal-box';
    layer.className = 'modal-box';
    layer.hidden = true;
    var box = document.createElement('div');
    box.className = 'modal-box-window';
    var close = document.createElement('i');
    close.className = 'fa fa-close modal-box-close';
    close.setAttribute('role', 'button');
    close.setAttribute('aria-label', 'close');
    close.addEventListener('click', modalBox.hide);
    var body = document.createElement('div');
    body.className = 'modal-box-body';
    box.appendChild(close);
    box.appendChild(body);
    layer.appendChild(box);
    document.body.insertBefore(layer, document.body.firstChild);
    modalBox.element = layer;
    modalBox.body = body;
  },

  setContent: function (block) {
    if (!modalBox.body) return;
    modalBox.body.replaceChildren(block);
  },

  show: function () {
    if (modalBox.element) modalBox.element.hidden = false;
  },

  hide: function () {
    if (modalBox.element) modalBox.element.hidden = true;
  },
};
