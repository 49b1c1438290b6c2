import { PolymerElement, html } from '@polymer/polymer/polymer-element.js';
import '@polymer/app-layout/app-header-layout/app-header-layout.js';
import '@polymer/iron-pages/iron-pages.js';
import './my-icons.js';
import { viewNameFromPath } from './view-name.js';

// The pages' root is the folder of the home page, one level above the element modules.
const rootPath = new URL('../', import.meta.url).pathname;

const knownViews = ['view1'];

class MyApp extends PolymerElement {
  static get template() {
    return html`
      <style>
        :host {
          display: block;
          background-color: #fff;
        }
      </style>

      <app-header-layout fullbleed has-scrolling-region>
        <iron-pages selected="[[page]]" attr-for-selected="name" role="main">
          <my-view1 name="view1"></my-view1>
          <my-view404 name="view404" root-path="[[rootPath]]"></my-view404>
        </iron-pages>
      </app-header-layout>
    `;
  }

  static get properties() {
    return {
      page: {
        type: String,
        reflectToAttribute: true,
        observer: '_pageChanged',
      },
      rootPath: {
        type: String,
        value: rootPath,
      },
    };
  }

  ready() {
    super.ready();
    // The view name comes from the location once; the pages never write to it.
    this._routePageChanged(viewNameFromPath(window.location.pathname, this.rootPath));
  }

  _routePageChanged(name) {
    if (!name) this.page = 'view1';
    else if (knownViews.indexOf(name) !== -1) this.page = name;
    else this.page = 'view404';
  }

  _pageChanged(page) {
    // Each view is a module of its own beside this one, loaded when it is first shown.
    const url = new URL(`my-${page}.js`, import.meta.url).href;
    import(url).catch(() => {
      if (page !== 'view404') this.page = 'view404';
    });
  }
}

window.customElements.define('my-app', MyApp);
