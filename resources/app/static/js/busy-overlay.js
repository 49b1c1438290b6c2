/* The busy overlay: a dark layer with a spinner over the whole page. */
var busyOverlay = {
  element: null,

  init: function () {
    if (busyOverlay.element) return;
    var layer = document.createElement('div');
    layer.id = 'busy-overlay';
    layer.className = 'busy-overlay';
    layer.hidden = true;
    var spinner = document.createElement('i');
    spinner.className = 'fa fa-spinner fa-spin fa-4x';
    spinner.setAttribute('aria-hidden', 'true');
    layer.appendChild(spinner);
    document.body.insertBefore(layer, document.body.firstChild);
    busyOverlay.element = layer;
  },

  show: function () {
    if (busyOverlay.element) busyOverlay.element.hidden = false;
  },

  hide: function () {
    if (busyOverlay.element) busyOverlay.element.hidden = true;
  },
};
