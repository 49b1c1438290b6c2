import { PolymerElement, html } from '@polymer/polymer/polymer-element.js';

class MyView404 extends PolymerElement {
  static get template() {
    return html`
      <style>
        :host {
          display: block;
          padding: 10px 20px;
        }
      </style>

      Oops you hit a 404. <a href$="[[_home(rootPath)]]">Head back to home.</a>
    `;
  }

  static get properties() {
    return {
      rootPath: String,
    };
  }

  // From disk the root folder itself is a file listing, so the link names the home page.
  _home(rootPath) {
    return window.location.protocol === 'file:' ? `${rootPath}index.html` : rootPath;
  }
}

window.customElements.define('my-view404', MyView404);
