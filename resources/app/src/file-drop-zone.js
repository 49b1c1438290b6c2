import { PolymerElement, html } from '@polymer/polymer/polymer-element.js';

export const tooManyFilesMessage = 'Er kan maar één bestand tegelijk worden gekozen.';

/*
 * A field that takes one file, dropped on it or picked in the file picker that a click on
 * it opens. Its content is the caller's; the field shows the dragging and refusal states
 * and reflects `has-files` so the caller can style its content.
 */
class FileDropZone extends PolymerElement {
  static get template() {
    return html`
      <style>
        :host {
          display: block;
          position: relative;
          cursor: pointer;
          border: 1px dashed transparent;
          transition: all 0.3s;
        }

        /* !important keeps these states over the caller's own border and background. */
        :host([dragging]) {
          border: 1px dashed #000 !important;
        }

        :host([refused]) {
          background-color: #FFEBEE !important;
        }

        input {
          display: none;
        }
      </style>
      <slot></slot>
      <input id="input" type="file" accept$="[[accept]]" on-change="_picked">
    `;
  }

  static get properties() {
    return {
      files: {
        type: Array,
        notify: true,
        value: () => [],
      },
      error: {
        type: Object,
        notify: true,
        value: null,
      },
      multiple: {
        type: Boolean,
        value: false,
      },
      accept: {
        type: String,
        value: '',
      },
      dragging: {
        type: Boolean,
        value: false,
        reflectToAttribute: true,
      },
      refused: {
        type: Boolean,
        value: false,
        reflectToAttribute: true,
      },
      hasFiles: {
        type: Boolean,
        computed: '_hasFiles(files)',
        reflectToAttribute: true,
      },
    };
  }

  constructor() {
    super();
    this._dragDepth = 0;
  }

  ready() {
    super.ready();
    this.addEventListener('click', (event) => this._clicked(event));
    this.addEventListener('dragenter', (event) => this._dragEnter(event));
    this.addEventListener('dragover', (event) => event.preventDefault());
    this.addEventListener('dragleave', () => this._dragLeave());
    this.addEventListener('drop', (event) => this._dropped(event));
  }

  _hasFiles(files) {
    return Array.isArray(files) && files.length > 0;
  }

  _clicked(event) {
    // The input's own click bubbles up here; opening the picker again would loop.
    if (event.composedPath()[0] === this.$.input) return;
    this.$.input.click();
  }

  _dragEnter(event) {
    event.preventDefault();
    this._dragDepth += 1;
    this.dragging = true;
  }

  _dragLeave() {
    this._dragDepth = Math.max(0, this._dragDepth - 1);
    if (this._dragDepth === 0) this.dragging = false;
  }

  _dropped(event) {
    event.preventDefault();
    this._dragDepth = 0;
    this.dragging = false;
    this._take(event.dataTransfer ? event.dataTransfer.files : null);
  }

  _picked() {
    this._take(this.$.input.files);
    // Choosing the same file again must fire a change again.
    this.$.input.value = '';
  }

  _take(fileList) {
    const files = fileList ? Array.from(fileList) : [];
    if (files.length === 0) return;
    if (!this.multiple && files.length > 1) {
      this.refused = true;
      this.error = { message: tooManyFilesMessage };
      return;
    }
    this.refused = false;
    this.error = null;
    this.files = files;
  }
}

window.customElements.define('file-drop-zone', FileDropZone);
